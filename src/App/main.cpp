// The kickmora program: starts the main run loop.
#include "kit/base/RunLoop.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("kickmora 1.0.0");
            return 0;
        }
    }
    kit::mainRunLoop().adoptCurrentThread();
    kit::mainRunLoop().run();
    return 0;
}
