/*
 * Formats and parses numbers through ICU. Each setter stores its option and calls rebuild(), which
 * replaces the whole ICU formatter, so string() only reads finished state. number() builds a
 * separate parser from the style and locale alone; grouping and fraction limits set here do not
 * reach it.
 */
#include "kit/base/NumberFormatter.h"

#include "kit/base/IcuSupport.h"

#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <cmath>

namespace kit {

struct NumberFormatter::Impl {
    icu::number::LocalizedNumberFormatter format;
};

NumberFormatter::NumberFormatter(Style style)
    : m_style(style)
    , m_locale(Locale::current())
    , m_maximumFractionDigits(style == Style::Decimal ? 3 : 0)
{
    rebuild();
}

// Defaulted here because unique_ptr needs the complete Impl to destroy it.
NumberFormatter::~NumberFormatter() = default;
NumberFormatter::NumberFormatter(NumberFormatter&&) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&&) noexcept = default;

void NumberFormatter::setLocale(Locale locale)
{
    m_locale = std::move(locale);
    rebuild();
}

void NumberFormatter::setUsesGroupingSeparator(bool grouping)
{
    m_grouping = grouping;
    rebuild();
}

void NumberFormatter::setMinimumFractionDigits(int digits)
{
    m_minimumFractionDigits = std::clamp(digits, 0, 100);
    // Raises the maximum when needed, since ICU rejects a minimum above the maximum: a minimum of
    // 5 on a default decimal formatter moves the maximum from 3 to 5.
    m_maximumFractionDigits = std::max(m_maximumFractionDigits, m_minimumFractionDigits);
    rebuild();
}

void NumberFormatter::setMaximumFractionDigits(int digits)
{
    m_maximumFractionDigits = std::clamp(digits, 0, 100);
    m_minimumFractionDigits = std::min(m_minimumFractionDigits, m_maximumFractionDigits);
    rebuild();
}

void NumberFormatter::rebuild()
{
    auto format = icu::number::NumberFormatter::withLocale(detail::toIcu(m_locale))
        .grouping(m_grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
        .precision(icu::number::Precision::minMaxFraction(m_minimumFractionDigits, m_maximumFractionDigits))
        .roundingMode(UNUM_ROUND_HALFEVEN);
    // Scaling comes before rounding: 0.125 becomes 12.5, and half-even with no fraction digits
    // writes 12%.
    if (m_style == Style::Percent)
        format = format.unit(icu::NoUnit::percent()).scale(icu::number::Scale::powerOfTen(2));
    m_impl = std::make_unique<Impl>(Impl { std::move(format) });
}

std::string NumberFormatter::string(double value) const
{
    UErrorCode status = U_ZERO_ERROR;
    auto result = m_impl->format.formatDouble(value, status);
    // ICU calls do nothing once status holds a failure, so the one check below covers both steps,
    // and a failure gives an empty string.
    icu::UnicodeString text = result.toString(status);
    return U_SUCCESS(status) ? detail::toUtf8(text) : std::string();
}

std::string NumberFormatter::string(long long value) const
{
    UErrorCode status = U_ZERO_ERROR;
    auto result = m_impl->format.formatInt(value, status);
    icu::UnicodeString text = result.toString(status);
    return U_SUCCESS(status) ? detail::toUtf8(text) : std::string();
}

std::optional<double> NumberFormatter::number(const std::string& text) const
{
    if (text.empty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> parser(m_style == Style::Percent
            ? icu::NumberFormat::createPercentInstance(detail::toIcu(m_locale), status)
            : icu::NumberFormat::createInstance(detail::toIcu(m_locale), status));
    if (U_FAILURE(status) || !parser)
        return std::nullopt;
    parser->setLenient(false);
    icu::UnicodeString input = detail::toIcu(text);
    icu::Formattable value;
    icu::ParsePosition position(0);
    parser->parse(input, value, position);
    // Parsing may stop early without an error, so the end index is compared too: "12abc" stops at
    // 2 of 5 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    double number = value.getDouble(status);
    if (U_FAILURE(status) || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace kit
