/*
 * Segments, orders and checks text through ICU. Counting and comparing work on a UTF-16 copy and
 * fall back to code points or unnormalised text when ICU cannot supply its services. The UTF-8
 * checks walk the raw bytes instead, since conversion would already have replaced the ill-formed
 * ones.
 */
#include "kit/base/TextUnits.h"

#include "kit/base/IcuSupport.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace kit {

namespace {

// The iterator keeps referring to `text`, which must outlive it unchanged. Null when ICU cannot
// create one.
std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        return nullptr;
    breaks->setText(text);
    return breaks;
}

icu::UnicodeString composed(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    auto source = detail::toIcu(text);
    if (U_FAILURE(status) || !nfc)
        return source;
    auto result = nfc->normalize(source, status);
    return U_FAILURE(status) ? source : result;
}

} // namespace

std::string firstCharacter(const std::string& text)
{
    const auto source = detail::toIcu(text);
    if (source.isEmpty())
        return {};
    auto breaks = characterBreaks(source);
    // following(0) is the first boundary past the start: for e, U+0301, a it is 2, so the accent
    // stays with its letter.
    const int32_t end = breaks ? breaks->following(0) : 1;
    return detail::toUtf8(source.tempSubString(0, end == icu::BreakIterator::DONE ? source.length() : end));
}

size_t characterCount(const std::string& text)
{
    const auto source = detail::toIcu(text);
    auto breaks = characterBreaks(source);
    if (!breaks)
        return static_cast<size_t>(source.countChar32());
    size_t count = 0;
    breaks->first();
    // Each next() ends one cluster; empty text gives DONE at once and counts 0.
    while (breaks->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

int compareCanonically(const std::string& first, const std::string& second)
{
    // UTF-16 order differs from code-point order above U+FFFF; ICU's
    // code-point-order comparison does not.
    return composed(first).compareCodePointOrder(composed(second));
}

namespace {

// Calls `visit(from, to, valid)` for each character, or ill-formed stretch, of the text in turn.
template<typename Visit>
void walkUtf8(std::string_view text, Visit&& visit)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t from = at;
        UChar32 character = 0;
        // U8_NEXT moves `at` past at least one byte, so the walk ends, and sets a negative
        // character for an ill-formed stretch.
        U8_NEXT(bytes, at, length, character);
        if (!visit(static_cast<size_t>(from), static_cast<size_t>(at), character >= 0))
            return;
    }
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    bool valid = true;
    walkUtf8(text, [&](size_t, size_t, bool ok) { return valid = ok; });
    return valid;
}

std::string replacingInvalidUtf8(std::string_view text, char replacement)
{
    std::string result(text);
    walkUtf8(text, [&](size_t from, size_t to, bool ok) {
        // Filling byte for byte keeps the length, so offsets taken from `text` stay right in
        // `result`: the bytes 61 FF 62 with '?' become "a?b".
        if (!ok)
            std::fill(result.begin() + static_cast<std::ptrdiff_t>(from), result.begin() + static_cast<std::ptrdiff_t>(to),
                replacement);
        return true;
    });
    return result;
}

} // namespace kit
