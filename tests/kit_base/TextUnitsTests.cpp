// Characters as a reader counts them, and the canonical ordering of texts.
#include "kit/base/TextUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(TextUnits, FirstCharacterAndCountGoByGraphemeClusters)
{
    struct Row {
        std::string text;
        std::string first;
        size_t count;
    };
    const Row rows[] = {
        { "", "", 0 },
        { "apple", "a", 5 },
        { "\xC3\x89" "clair", "\xC3\x89", 6 },          // precomposed É
        { "E\xCC\x81" "clair", "E\xCC\x81", 6 },        // E + combining acute: one character
        { "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7!", "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", 2 }, // a flag
        { "\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0", 2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kit::firstCharacter(row.text), row.first);
        EXPECT_EQ(kit::characterCount(row.text), row.count);
    }
}

TEST(TextUnits, CanonicalOrderIsCodePointOrderOfComposedText)
{
    std::vector<std::string> texts { "a", "\xC3\x89", "B", "1", "", "\xF0\x9F\x98\x80", "\xEF\xBD\x81" };
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return kit::compareCanonically(a, b) < 0; });
    // Empty, digit, upper, lower, É, full-width a (U+FF41), then U+1F600 above the BMP.
    EXPECT_EQ(texts, (std::vector<std::string> { "", "1", "B", "a", "\xC3\x89", "\xEF\xBD\x81", "\xF0\x9F\x98\x80" }));
    EXPECT_EQ(kit::compareCanonically("E\xCC\x81", "\xC3\x89"), 0) << "canonically equivalent spellings";
    EXPECT_GT(kit::compareCanonically("E\xCC\x81", "F"), 0) << "composed first: \xC3\x89 sorts after F";
}
