// The settings document (remote config or the bundled manifest).
#include "Core/CMSConfig.h"
#include "kit/base/Json.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto document = kit::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    CMSConfig::applyConfig(*document);
    CMSConfig::resetToDefaults();
    return 0;
}
