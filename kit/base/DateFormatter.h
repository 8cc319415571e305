// DateFormatter: writes instants as text and reads them back, on ICU.
//
// Either a UTS-35 pattern ("yyyy-MM-dd HH:mm:ss", "EEE MMM d") or a date and
// a time style; whichever was set last is used. Zone and locale start as the
// device's at construction. With relative date formatting on, the days near
// today (as kit::clock() sees it) are written with the locale's words
// ("Today, 3:45 PM", "Yesterday, …"), other days as the style says. The
// words are for display; reading them back is not supported.
//
// Reading is strict: the whole text must match the pattern and name a date
// that exists, else date() gives nullopt. A pattern with "hh" and no AM/PM
// field reads hours as morning hours.
//
// A formatter keeps ICU objects it reuses between calls, so one formatter
// must be used by one thread at a time; make one per queue or per use, or
// take the calling thread's own with forThisThread().
#pragma once

#include "kit/base/Date.h"
#include "kit/base/Locale.h"
#include "kit/base/TimeZone.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    DateFormatter();
    explicit DateFormatter(std::string pattern);
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // A formatter for `pattern` in `zone` and `locale`, kept by the calling
    // thread and handed out again while the three are the same (a zone is
    // the same while it is the same value: current() until setCurrent()).
    // For code that reads or writes many dates from any thread, where making
    // the formatter would cost more than its use. The reference holds until
    // this thread's next call.
    static const DateFormatter& forThisThread(const std::string& pattern, const TimeZone& zone, const Locale& locale = Locale::current());

    void setDateFormat(std::string pattern);
    const std::string& dateFormat() const { return m_pattern; }
    void setDateStyle(Style);
    void setTimeStyle(Style);
    Style dateStyle() const { return m_dateStyle; }
    Style timeStyle() const { return m_timeStyle; }
    void setDoesRelativeDateFormatting(bool);
    bool doesRelativeDateFormatting() const { return m_relative; }

    void setTimeZone(TimeZone);
    const TimeZone& timeZone() const { return m_zone; }
    void setLocale(Locale);
    const Locale& locale() const { return m_locale; }

    // Empty when neither a pattern nor a style is set.
    std::string string(Date date) const;
    // nullopt when the text does not match in full or names no real date.
    std::optional<Date> date(const std::string& text) const;

private:
    struct Formats;
    const Formats* formats() const;
    void changed();

    std::string m_pattern;
    Style m_dateStyle = Style::None;
    Style m_timeStyle = Style::None;
    bool m_usesStyles = false;
    bool m_relative = false;
    TimeZone m_zone;
    Locale m_locale;
    mutable std::unique_ptr<Formats> m_formats;
};

} // namespace kit
