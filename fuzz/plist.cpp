// Property lists (the bundle's settings files), XML and binary.
#include "kit/base/Bundle.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (auto value = kit::parsePropertyList(std::string(reinterpret_cast<const char*>(data), size)))
        (void)value->dump(-1, ' ', false, kit::Json::error_handler_t::replace);
    return 0;
}
