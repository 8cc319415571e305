#include "kit/base/SingletonResets.h"

#include <cstddef>
#include <vector>

namespace kit {

namespace {
std::vector<void (*)()>& registered()
{
    static std::vector<void (*)()> resets;
    return resets;
}
}

bool registerSingletonReset(void (*reset)())
{
    registered().push_back(reset);
    return true;
}

void runSingletonResets()
{
    // By index: a reset may load a library that registers more.
    for (std::size_t i = 0; i < registered().size(); ++i)
        registered()[i]();
}

} // namespace kit
