// The title of a fetched page, in UTF-8 and a legacy charset.
#include "kit/services/HtmlTitle.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view html(reinterpret_cast<const char*>(data), size);
    (void)kit::htmlTitle(html);
    (void)kit::htmlTitle(html, "iso-8859-1");
    return 0;
}
