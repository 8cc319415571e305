// NumberFormatter: writes numbers for people, on ICU.
//
// Decimal (grouping separators on, up to 3 fraction digits, like "1,234.5")
// or percent (0.25 → "25%"), in a locale that starts as the device's.
// Rounding is half-even, as ICU does it. string() is const and builds on an
// immutable ICU formatter, so a formatter may be shared between threads once
// it is set up; setters are not thread-safe.
#pragma once

#include "kit/base/Locale.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class NumberFormatter {
public:
    enum class Style { Decimal, Percent };

    explicit NumberFormatter(Style style = Style::Decimal);
    ~NumberFormatter();
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;

    void setLocale(Locale);
    const Locale& locale() const { return m_locale; }
    void setUsesGroupingSeparator(bool);
    void setMinimumFractionDigits(int);
    void setMaximumFractionDigits(int);

    std::string string(double value) const;
    std::string string(long long value) const;
    // Reads a number written in this style and locale; nullopt unless the
    // whole text is one.
    std::optional<double> number(const std::string& text) const;

private:
    struct Impl;
    void rebuild();

    Style m_style;
    Locale m_locale;
    bool m_grouping = true;
    int m_minimumFractionDigits = 0;
    int m_maximumFractionDigits;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit
