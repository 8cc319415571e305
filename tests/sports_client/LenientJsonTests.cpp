/*
 * Checks how LenientJson reads values out of one shared, constant JSON reply by dotted path.
 * Scalar reads turn a missing or mismatched value into an empty string, zero or false, while array
 * and object lookups accept only their own kind. The first test sends a table of paths through the
 * scalar readers and the presence check; the second covers containers and a root that is not an
 * object.
 */
#include "Core/LenientJson.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

const kit::Json reply = kit::Json::parse(R"({
    "name": "Cup", "count": 12, "ratio": 2.75, "big": 3.0, "digits": "200", "word": "abc",
    "on": true, "none": null, "items": [1, 2], "content": { "rounds": [ {"id": "r1"} ], "title": "Round" },
    "rank": 18446744073709551615, "top": 9223372036854775807, "bottom": -9223372036854775808,
    "rankText": "18446744073709551615"
})");

} // namespace

TEST(LenientJsonTest, ReadsFallBackToTheirDefaults)
{
    // A value can be present and still read as empty: "items" exists, so present is true, yet it
    // has no text or number. A JSON null counts as not present, just like a missing member.
    struct Case {
        const char* path;
        std::string text;
        long long integer;
        bool flag;
        bool present;
    } cases[] = {
        { "name", "Cup", 0, false, true },
        { "count", "12", 12, true, true },
        { "ratio", "2.75", 2, true, true },
        { "big", "3", 3, true, true },
        { "digits", "200", 200, true, true },
        { "word", "abc", 0, false, true },
        { "on", "true", 1, true, true },
        { "none", "", 0, false, false },
        { "missing", "", 0, false, false },
        { "items", "", 0, false, true },
        { "content.title", "Round", 0, false, true },
        { "content.missing.title", "", 0, false, false },
        { "name.inner", "", 0, false, false },
        // Beyond the signed range the number is clamped, never wrapped.
        { "rank", "18446744073709551615", LLONG_MAX, true, true },
        { "top", "9223372036854775807", LLONG_MAX, true, true },
        { "bottom", "-9223372036854775808", LLONG_MIN, true, true },
        { "rankText", "18446744073709551615", LLONG_MAX, true, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LenientJson::text(reply, c.path), c.text) << c.path;
        EXPECT_EQ(LenientJson::integer(reply, c.path), c.integer) << c.path;
        EXPECT_EQ(LenientJson::flag(reply, c.path), c.flag) << c.path;
        EXPECT_EQ(LenientJson::isPresent(reply, c.path), c.present) << c.path;
    }
}

TEST(LenientJsonTest, ArraysAndObjectsOnlyWhenTheyAreSo)
{
    EXPECT_EQ(LenientJson::array(reply, "content.rounds"), kit::Json::parse(R"([{"id":"r1"}])"));
    EXPECT_EQ(LenientJson::array(reply, "items").size(), 2u);
    // An object is not wrapped into a one-element array, so "content" gives an empty one.
    for (const char* path : { "name", "none", "missing", "content" })
        EXPECT_TRUE(LenientJson::array(reply, path).empty()) << path;

    // The next line dereferences this pointer, so a null must end the test here.
    ASSERT_NE(LenientJson::object(reply, "content"), nullptr);
    EXPECT_EQ(LenientJson::text(*LenientJson::object(reply, "content"), "title"), "Round");
    for (const char* path : { "items", "none", "missing", "content.title" })
        EXPECT_EQ(LenientJson::object(reply, path), nullptr) << path;

    EXPECT_EQ(LenientJson::text(kit::Json::array({ 1 }), "name"), "");
}
