// Outside text that is built to crash a reader: JSON nested far too deep,
// property lists with NUL characters in their strings.
#include "kit/base/Bundle.h"
#include "kit/base/Json.h"
#include "kit/base/JsonNesting.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Writes the openers, then `inner`, then the closers, so nested(2, "[", "]") gives [[1]]. It loops
// instead of recursing, so the depth it can build is not bound by the stack.
std::string nested(int depth, const char* open, const char* close, const std::string& inner = "1")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(HostileJson, DeepNestingIsMalformedNotACrash)
{
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The first text is 200,000 openers, a 1 and 200,000 closers: 400,001 bytes. The limit is
    // tested from both sides, maxJsonDepth levels being accepted and one more refused. The last
    // text is only one level deep, and its escaped quote must not end the string early.
    const std::vector<Case> cases = {
        { "200,000 arrays (a 390 KB stream event)", nested(200000, "[", "]"), false },
        { "objects past the limit", nested(maxJsonDepth + 1, "{\"a\":", "}"), false },
        { "unclosed and deep", std::string(100000, '['), false },
        { "at the limit", nested(maxJsonDepth, "[", "]"), true },
        { "brackets inside strings do not count", "[\"" + std::string(5000, '[') + "\\\"{\"]", true },
    };
    for (const auto& c : cases) {
        auto value = parseJson(c.text);
        EXPECT_EQ(value.has_value(), c.accepted) << c.name;
        // Both parsers have to give the same verdict on each text.
        EXPECT_EQ(parseOrderedJson(c.text).has_value(), c.accepted) << c.name;
        if (value) {
            Json copy = *value; // copying walks every level
            EXPECT_EQ(copy, *value) << c.name;
        }
    }
    // The depth sits in a member's value here, and the outer object adds one level to the 200,000.
    std::string event = R"({"path":"/","data":)" + nested(200000, "{\"k\":", "}") + "}";
    EXPECT_FALSE(parseJson(event)) << "a database event that deep is refused whole";
}

TEST(HostilePropertyList, ANulInAStringIsRefusedWithoutStopping)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>name</key><string>";
    const std::string tail = "</string></dict></plist>";
    // The NULs are added as single characters because a std::string made from a plain literal
    // would stop at the first one.
    const std::vector<std::pair<const char*, std::string>> bad = {
        { "a NUL alone", std::string(1, '\0') },
        { "a NUL between letters", std::string("a") + '\0' + "b" },
        { "a NUL after an entity", std::string("&amp;") + '\0' },
    };
    for (const auto& [name, inside] : bad)
        EXPECT_FALSE(parsePropertyList(head + inside + tail)) << name;
    // The same head and tail with sound text between them show that the refusals above come from
    // the NUL and not from the frame.
    auto good = parsePropertyList(head + "Kick &amp; more" + tail);
    ASSERT_TRUE(good) << "a sound list still reads";
    EXPECT_EQ((*good)["name"], "Kick & more");
}

} // namespace
