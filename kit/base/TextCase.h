// TextCase: Unicode case mapping for UTF-8 text, on ICU.
//
// foldCase() is for comparing without regard to case ("Straße" and "STRASSE"
// fold alike); lowercased()/uppercased() are for showing text and follow the
// locale's rules (Turkish dotted i). Text that is not valid UTF-8 has its bad
// bytes replaced by U+FFFD rather than failing. Thread-safe.
#pragma once

#include "kit/base/Locale.h"

#include <string>

namespace kit {

std::string foldCase(const std::string& text);
std::string lowercased(const std::string& text, const Locale& locale = Locale::posix());
std::string uppercased(const std::string& text, const Locale& locale = Locale::posix());
bool equalsIgnoringCase(const std::string& first, const std::string& second);
// True when `text` holds `part` ignoring case; an empty part is never found.
bool containsIgnoringCase(const std::string& text, const std::string& part);

} // namespace kit
