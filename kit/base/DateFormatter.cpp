#include "kit/base/DateFormatter.h"

#include "kit/base/Calendar.h"
#include "kit/base/IcuSupport.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/udat.h>

#include <cmath>
#include <vector>

namespace kit {

struct DateFormatter::Formats {
    // What string() and date() use: the pattern, the styles, or ICU's
    // relative formatter.
    std::unique_ptr<icu::DateFormat> main;
    // With relative formatting: the same styles without relative words, for
    // days that get none.
    std::unique_ptr<icu::DateFormat> plain;
};

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::None: return icu::DateFormat::kNone;
    case DateFormatter::Style::Short: return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long: return icu::DateFormat::kLong;
    case DateFormatter::Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

void configure(icu::DateFormat& format, const TimeZone& zone)
{
    format.adoptTimeZone(detail::TimeZoneAccess::clone(zone));
    format.setLenient(false);
}

} // namespace

DateFormatter::DateFormatter() : m_zone(TimeZone::current()), m_locale(Locale::current()) { }

DateFormatter::DateFormatter(std::string pattern) : DateFormatter() { setDateFormat(std::move(pattern)); }

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setDateFormat(std::string pattern)
{
    m_pattern = std::move(pattern);
    m_usesStyles = false;
    changed();
}

void DateFormatter::setDateStyle(Style style)
{
    m_dateStyle = style;
    m_usesStyles = true;
    changed();
}

void DateFormatter::setTimeStyle(Style style)
{
    m_timeStyle = style;
    m_usesStyles = true;
    changed();
}

void DateFormatter::setDoesRelativeDateFormatting(bool relative)
{
    m_relative = relative;
    changed();
}

void DateFormatter::setTimeZone(TimeZone zone)
{
    m_zone = std::move(zone);
    changed();
}

void DateFormatter::setLocale(Locale locale)
{
    m_locale = std::move(locale);
    changed();
}

void DateFormatter::changed() { m_formats.reset(); }

namespace {

// A thread uses few patterns and zones at once; the oldest goes first.
constexpr size_t keptPerThread = 8;

struct KeptFormatter {
    std::string pattern;
    // Held, so the zone compared by address stays this one.
    TimeZone zone;
    DateFormatter formatter;
};

thread_local std::vector<std::unique_ptr<KeptFormatter>> t_kept;

} // namespace

const DateFormatter& DateFormatter::forThisThread(const std::string& pattern, const TimeZone& zone, const Locale& locale)
{
    const icu::TimeZone* rules = &detail::TimeZoneAccess::zone(zone);
    for (const auto& kept : t_kept) {
        if (&detail::TimeZoneAccess::zone(kept->zone) == rules && kept->pattern == pattern && kept->formatter.locale() == locale)
            return kept->formatter;
    }
    if (t_kept.size() == keptPerThread)
        t_kept.erase(t_kept.begin());
    auto kept = std::make_unique<KeptFormatter>(KeptFormatter { pattern, zone, DateFormatter(pattern) });
    kept->formatter.setTimeZone(zone);
    kept->formatter.setLocale(locale);
    t_kept.push_back(std::move(kept));
    return t_kept.back()->formatter;
}

const DateFormatter::Formats* DateFormatter::formats() const
{
    if (m_formats)
        return m_formats.get();
    auto formats = std::make_unique<Formats>();
    icu::Locale locale = detail::toIcu(m_locale);
    if (!m_usesStyles) {
        if (m_pattern.empty())
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(detail::toIcu(m_pattern), locale, status);
        if (U_FAILURE(status))
            return nullptr;
        formats->main = std::move(format);
    } else {
        if (m_dateStyle == Style::None && m_timeStyle == Style::None)
            return nullptr;
        auto dateStyle = icuStyle(m_dateStyle);
        auto timeStyle = icuStyle(m_timeStyle);
        if (m_relative && m_dateStyle != Style::None) {
            auto relativeStyle = static_cast<icu::DateFormat::EStyle>(dateStyle | icu::DateFormat::kRelative);
            formats->main.reset(icu::DateFormat::createDateTimeInstance(relativeStyle, timeStyle, locale));
            if (!formats->main)
                return nullptr;
            UErrorCode status = U_ZERO_ERROR;
            // "Today", as at the start of a sentence, not "today".
            formats->main->setContext(UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
            // The relative formatter's own pattern, without the words: same
            // date and time layout for the days that get no word.
            UChar buffer[256];
            int32_t length = udat_toPattern(reinterpret_cast<const UDateFormat*>(formats->main.get()), false, buffer, 256, &status);
            if (U_FAILURE(status))
                return nullptr;
            icu::UnicodeString pattern(buffer, length);
            status = U_ZERO_ERROR;
            auto plainFormat = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
            if (U_FAILURE(status))
                return nullptr;
            formats->plain = std::move(plainFormat);
            configure(*formats->plain, m_zone);
        } else {
            formats->main.reset(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
            if (!formats->main)
                return nullptr;
        }
    }
    configure(*formats->main, m_zone);
    m_formats = std::move(formats);
    return m_formats.get();
}

std::string DateFormatter::string(Date date) const
{
    const Formats* formats = this->formats();
    if (!formats || !std::isfinite(date.secondsSince1970))
        return {};
    icu::UnicodeString text;
    if (!formats->plain) {
        formats->main->format(detail::toUDate(date), text);
        return detail::toUtf8(text);
    }
    // ICU's relative formatter measures days from the real time, not from
    // kit::clock(). Move the date by the whole days between the two "todays"
    // (keeping its wall-clock time) so ICU picks the word kit::clock() implies;
    // with the system clock the move is zero. (Under a manual clock a time
    // that the moved-to day skips for daylight saving reads an hour off.)
    Calendar calendar(m_zone);
    long long shift = calendar.wholeDaysBetween(calendar.startOfDay(Date::now()),
        calendar.startOfDay(detail::fromUDate(icu::Calendar::getNow())));
    Date shifted = calendar.adding(CalendarUnit::Day, static_cast<int>(shift), date).value_or(date);
    icu::UnicodeString relative, plainShifted;
    formats->main->format(detail::toUDate(shifted), relative);
    formats->plain->format(detail::toUDate(shifted), plainShifted);
    if (relative == plainShifted) {
        // No word for this day: write the real date.
        formats->plain->format(detail::toUDate(date), text);
        return detail::toUtf8(text);
    }
    return detail::toUtf8(relative);
}

std::optional<Date> DateFormatter::date(const std::string& text) const
{
    const Formats* formats = this->formats();
    if (!formats || text.empty())
        return std::nullopt;
    icu::UnicodeString input = detail::toIcu(text);
    icu::ParsePosition position(0);
    UDate result = formats->main->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return detail::fromUDate(result);
}

} // namespace kit
