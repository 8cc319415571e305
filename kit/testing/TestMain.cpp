// kit's main for test programs: GoogleTest's, then kit::shutdown(), so no
// worker thread a test started is still running while exit tears down the
// statics and libraries it uses.
#include "kit/base/Shutdown.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    kit::shutdown();
    return status;
}
