// JSON from outside (replies, events, settings): parse, copy, print.
#include "kit/base/Json.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto value = kit::parseJson(text)) {
        // Strings may hold invalid UTF-8, on which dump's default strict handler throws; "replace"
        // substitutes it instead.
        kit::Json copy = *value;
        (void)copy.dump(-1, ' ', false, kit::Json::error_handler_t::replace);
    }
    // Parsed from the text again, so this runs even when the first parse gave nothing.
    if (auto ordered = kit::parseOrderedJson(text))
        (void)ordered->dump(-1, ' ', false, kit::OrderedJson::error_handler_t::replace);
    return 0;
}
