#include "kit/base/EarlyStart.h"

#include <unistd.h>

namespace kit {

void adoptEnvironmentEarly(char** environment)
{
    // Set once, before any thread that reads it is begun.
    if (!environ && environment)
        environ = environment;
}

} // namespace kit
