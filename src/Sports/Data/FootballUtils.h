// FootballUtils: the date and text conversions the football client, its
// parsers and the football screens share.
//
// The football service and the cloud database send kick-offs as UTC text,
// read as the fixed machine text it is (POSIX locale, Gregorian calendar);
// screens show them in the device zone with short day titles ("Today, Sat
// Jun 1"). What is written follows the device locale, so weekday and month names
// follow the device language while the day labels stay English. The fixed
// "yyyy-MM-dd HH:mm:ss" readers and writers are the calling thread's own,
// kept between calls (a list of matches would otherwise make three a match);
// a DayTitler keeps its own for a batch of days. Nothing throws; any thread
// may call.
//
// Unreadable input: dayTitle, toLocalTime and toUTC give the text back
// unchanged (a screen then shows what the service sent); dateValue and
// localizeMatchTime use the current instant instead.
#pragma once

#include "Core/Match.h"
#include "kit/base/Calendar.h"
#include "kit/base/Date.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Json.h"

#include <optional>
#include <string>

class FootballUtils {
public:
    // "yyyy-MM-dd HH:mm:ss" in the device zone; now when unreadable.
    static kit::Date dateValue(const std::string& text);
    // The object a JSON text holds; nullopt (after printing why) for text
    // that is not JSON, and nullopt for any other top-level value.
    static std::optional<kit::Json> jsonDictionary(const std::string& text);
    // "19:45:00" → "19:45"; text with fewer than two ":"-parts is returned as is.
    static std::string shortTime(const std::string& text);
    // "yyyy-MM-dd" → "Today, Sat Jun 1" (also "Yesterday, ", "Tomorrow, ")
    // or "Sat, Jun 1" for other days, by the device's own midnight.
    static std::string dayTitle(const std::string& text);
    // dayTitle for many days: its formatters and the device's calendar are
    // made once, when the titler is (a season's days would otherwise build
    // hundreds of formatters). Use it on one thread.
    class DayTitler {
    public:
        DayTitler();
        std::string operator()(const std::string& text) const;

    private:
        kit::DateFormatter m_reader;
        kit::DateFormatter m_nearDay;
        kit::DateFormatter m_otherDay;
        kit::Calendar m_calendar;
        // The device's midnights of yesterday, today and tomorrow.
        kit::Date m_yesterday, m_today, m_tomorrow;
    };
    // Reads `text` with `format` in the device zone and locale and writes
    // the same instant with `format` in UTC, as fixed machine text.
    static std::string toUTC(const std::string& text, const std::string& format);
    // "yyyy-MM-dd HH:mm:ss" from UTC to the device zone.
    static std::string toLocalTime(const std::string& text);
    // Rewrites the match's UTC `date_utc` ("yyyy-MM-dd") and `time_utc`
    // ("HH:mm:ss") into the device zone; empty texts stand for 2017-01-01 and
    // 00:00:00. A match lacking either field is left as it is, since there is
    // no kick-off to move.
    static void localizeMatchTime(Match& match);
};
