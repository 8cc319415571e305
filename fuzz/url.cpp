// URL text from outside (settings, replies, links).
#include "kit/net/Url.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (auto url = kit::Url::fromString(std::string_view(reinterpret_cast<const char*>(data), size)))
        (void)url->string();
    return 0;
}
