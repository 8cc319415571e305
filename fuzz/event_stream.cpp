// The database's event stream, fed in uneven chunks, with a small limit.
#include "kit/cloud/EventStreamParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t events = 0;
    kit::EventStreamParser parser([&](const std::string&, const std::string& text) { events += text.size() > 0; },
        [] { }, 4096);
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t step = size > 0 ? 1 + data[0] % 17 : 1;
    for (size_t at = 0; at < bytes.size(); at += step)
        parser.feed(bytes.substr(at, step));
    return 0;
}
