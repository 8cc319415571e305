/*
 * Converts UTF-8 to ICU's UTF-16 strings, maps or compares there and converts results back; no
 * state is kept between calls.
 */
#include "kit/base/TextCase.h"

#include "kit/base/IcuSupport.h"

#include <unicode/uchar.h>

namespace kit {

std::string foldCase(const std::string& text) { return detail::toUtf8(detail::toIcu(text).foldCase(U_FOLD_CASE_DEFAULT)); }

std::string lowercased(const std::string& text, const Locale& locale)
{
    return detail::toUtf8(detail::toIcu(text).toLower(detail::toIcu(locale)));
}

std::string uppercased(const std::string& text, const Locale& locale)
{
    return detail::toUtf8(detail::toIcu(text).toUpper(detail::toIcu(locale)));
}

bool equalsIgnoringCase(const std::string& first, const std::string& second)
{
    return detail::toIcu(first).caseCompare(detail::toIcu(second), U_FOLD_CASE_DEFAULT) == 0;
}

bool containsIgnoringCase(const std::string& text, const std::string& part)
{
    if (part.empty())
        return false;
    // Both sides are folded first because folding can change the length: "Straße" becomes
    // "strasse", so the part "SS" is found in it.
    return detail::toIcu(text).foldCase(U_FOLD_CASE_DEFAULT).indexOf(detail::toIcu(part).foldCase(U_FOLD_CASE_DEFAULT)) >= 0;
}

} // namespace kit
