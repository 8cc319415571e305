/*
 * Converts lengths of time between seconds, clock text and the ISO 8601 form, the last by a small
 * scan rather than a full parser. The scan looks for the letters H, M and S and reads the digits
 * that open the piece before each, so a malformed piece counts as 0 instead of failing. Most other
 * helpers hand the work to shared objects; the recent-playlist key also fills in the shared device
 * id while that is empty.
 */
#include "Core/QelUtils.h"

#include "Core/Constant.h"
#include "Core/DeviceIdentity.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/ui/Application.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// The whole number at the start of `piece`; 0 when it does not start with a digit.
long long leadingNumber(std::string_view piece)
{
    long long number = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            break;
        if (number > 1'000'000'000'000LL)
            break; // a nonsense length; keep the text short rather than overflow
        number = number * 10 + (c - '0');
    }
    return number;
}

// The text from `start` up to (not including) the first `letter` after it.
std::string_view pieceBefore(std::string_view text, size_t start, char letter)
{
    // substr throws when the start lies past the end, so that case is answered first. When the
    // letter is missing, the piece runs to the end of the text.
    if (start > text.size())
        return {};
    const auto end = text.find(letter, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Where the time part begins: after the time marker 'T' ("PT4M", "P1DT5M"),
// else at the start ("4M13S").
size_t timeStart(std::string_view text)
{
    const auto marker = text.find('T');
    return marker == std::string_view::npos ? 0 : marker + 1;
}

// Callers first make sure the letter is present; for a missing one, npos + 1 would wrap to 0, the
// start of the text.
size_t after(std::string_view text, char letter) { return text.find(letter) + 1; }

std::string format(const char* pattern, long long a, long long b = 0, long long c = 0)
{
    // leadingNumber gives at most 14 digits, so even three numbers with two colons take 44
    // characters and fit.
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

std::optional<std::filesystem::path> QelUtils::documentDirectoryURL()
{
    auto folder = kit::AppPaths::documents();
    if (folder.empty())
        return std::nullopt;
    return folder;
}

std::string QelUtils::formatTime(long long seconds) { return Utils::formatDuration(seconds); }

long long QelUtils::secondsFromTimeString(const std::string& text)
{
    // Counts the non-empty pieces between colons to choose the pattern: "1:30" has two and gives
    // 90 seconds, "1:02:03" has three and gives 3723. Text the formatter can't read gives 0, the
    // same as a zero length.
    size_t pieces = 0;
    bool inPiece = false;
    for (char c : text) {
        if (c == ':') {
            inPiece = false;
        } else if (!inPiece) {
            inPiece = true;
            ++pieces;
        }
    }
    // One-letter fields read one or two digits, so "1:30" and "01:30" are alike.
    kit::DateFormatter formatter(pieces == 2 ? "m:ss" : "H:mm:ss");
    const auto date = formatter.date(text);
    if (!date)
        return 0;
    const auto parts = kit::Calendar::current().components(*date);
    return parts.hour.value_or(0) * 3600LL + parts.minute.value_or(0) * 60LL + parts.second.value_or(0);
}

std::string QelUtils::formatTimeWithMilliseconds(double seconds)
{
    // Beyond this a double no longer holds whole milliseconds anyway.
    constexpr double largest = 9.0e15;
    // This must come before the cast below, since converting NaN, infinity or a value out of range
    // to an integer is undefined.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > largest)
        return "00:00.000";
    const auto whole = static_cast<long long>(seconds);
    // The fraction is cut, not rounded, so it stays at 999 or less and never has to carry into the
    // seconds: 59.9996 shows as "00:59.999".
    const auto milliseconds = static_cast<long long>((seconds - static_cast<double>(whole)) * 1000.0);
    // Takes the full hours out of the total minutes: 3725.5 seconds has 62 minutes, less 60 for
    // one hour, which leaves 2 and gives "01:02:05.500".
    const long long minutes = whole / 60 - (whole / 3600) * 60;
    char text[120];
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", minutes, whole % 60, milliseconds);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", whole / 3600, minutes, whole % 60, milliseconds);
    return text;
}

std::string QelUtils::currentDateString()
{
    kit::DateFormatter formatter("yyyy-MM-dd hh:mm:ss");
    return formatter.string(kit::Date::now());
}

bool QelUtils::isVideoPlayerActive()
{
    return ShellOperations::shared().videoPlayerActive();
}

std::string QelUtils::randomString(int count) { return Utils::randomString(count); }

std::string QelUtils::recentPlaylistKey()
{
    auto& identity = DeviceIdentity::shared();
    // The id is written back to the shared identity, so later calls reuse it instead of asking for
    // it again.
    if (identity.currentDeviceID.empty())
        identity.currentDeviceID = Utils::deviceKey();
    return recentKeyPrefix + identity.currentDeviceID;
}

std::string QelUtils::durationFromISO8601(const std::string& input)
{
    const std::string_view text = input;
    const bool hasHours = text.find('H') != std::string_view::npos;
    const bool hasMinutes = text.find('M') != std::string_view::npos;
    const bool hasSeconds = text.find('S') != std::string_view::npos;

    if (!hasHours && !hasMinutes && !hasSeconds)
        return "00:00";
    // Without hours, the first number starts at timeStart and the seconds follow the M: "PT4M13S"
    // gives "04:13", "PT45S" gives "00:45".
    if (!hasHours) {
        const auto start = timeStart(text);
        if (!hasMinutes)
            return format("00:%02lld", leadingNumber(pieceBefore(text, start, 'S')));
        const auto minutes = leadingNumber(pieceBefore(text, start, 'M'));
        if (!hasSeconds)
            return format("%02lld:00", minutes);
        return format("%02lld:%02lld", minutes, leadingNumber(pieceBefore(text, after(text, 'M'), 'S')));
    }
    // The hour forms need the "PT" prefix, which is why the hours are read from position 2; "2H"
    // or "P1DT2H" gives the empty text.
    if (!text.starts_with("PT"))
        return "";
    const auto hours = leadingNumber(pieceBefore(text, 2, 'H'));
    if (!hasMinutes && !hasSeconds)
        return format("%02lld:00:00", hours);
    if (!hasMinutes)
        return format("%02lld:00:%02lld", hours, leadingNumber(pieceBefore(text, after(text, 'H'), 'S')));
    const auto minutes = leadingNumber(pieceBefore(text, after(text, 'H'), 'M'));
    if (!hasSeconds)
        return format("%02lld:%02lld:00", hours, minutes);
    // Each piece starts just after the letter that closed the one before: "PT1H2M3S" yields 1, 2
    // and 3, so "01:02:03".
    return format("%02lld:%02lld:%02lld", hours, minutes, leadingNumber(pieceBefore(text, after(text, 'M'), 'S')));
}
