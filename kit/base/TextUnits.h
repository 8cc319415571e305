// TextUnits: user-perceived characters of UTF-8 text, and the ordering of
// texts that treats canonically equivalent spellings alike, on ICU.
//
// A character is one extended grapheme cluster ("é" written as e plus a
// combining accent is one character, so is a flag). compareCanonically
// orders by code point after NFC normalisation, the order of the phone's
// default string comparison: digits before upper-case Latin letters, these
// before lower-case ones, and these before other scripts. Text that is not
// valid UTF-8 has its bad bytes replaced by U+FFFD. isValidUtf8 tells
// whether it is (no stray, overlong or surrogate sequences), for text from
// outside that must be UTF-8 before it is stored. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// The first character of the text; empty for empty text.
std::string firstCharacter(const std::string& text);
size_t characterCount(const std::string& text);
// Below 0, 0 or above 0 as `first` sorts before, with or after `second`.
int compareCanonically(const std::string& first, const std::string& second);

bool isValidUtf8(std::string_view text);
// The text with each byte that is not part of valid UTF-8 replaced by `replacement`.
std::string replacingInvalidUtf8(std::string_view text, char replacement);

} // namespace kit
