/*
 * Builds notification requests from match texts for the notification centre, and reads the pending
 * ones back as match ids. Adding runs through reminderRequest, which checks the fields, and
 * reminderComponents, which parses day and time and steps back five minutes; a nullopt from either
 * ends the call with nothing added. Reading goes from the centre to the main queue and on to the
 * football model's parser. The match id serves as identifier on all these paths, so a reminder can
 * be found again from its match.
 */
#include "Sports/Reminder/NotificationModel.h"

#include "kit/base/Bundle.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/services/UserNotificationCenter.h"

#include <array>
#include <charconv>

namespace {

// Empty parts are kept, so the result has one part more than there are separators: "a--b" gives
// "a", "" and "b", and an empty text gives one empty part. threeNumbers relies on this to reject
// stray separators.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto end = text.find(separator, start);
        // The second argument of substr is a length, not a position, hence end - start; npos takes
        // the rest of the text.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The three base-10 numbers of "a<sep>b<sep>c"; nullopt unless there are
// exactly three parts and each is a whole number.
std::optional<std::array<int, 3>> threeNumbers(const std::string& text, char separator)
{
    auto parts = split(text, separator);
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> numbers {};
    for (std::size_t index = 0; index < 3; ++index) {
        const auto& part = parts[index];
        // from_chars stops without an error at the first character that does not fit: "05x" yields
        // 5 with end at the "x". Only comparing end with the end of the part rejects such text.
        // Leading zeros are fine, so "08" is 8, and a number too large for int sets error.
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), numbers[index]);
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
    }
    return numbers;
}

// The picture is optional: when the file is missing or cannot be attached, the reminder goes out
// without it.
std::optional<kit::NotificationAttachment> iconAttachment()
{
    auto file = kit::Bundle::main().path(NotificationModel::attachmentIdentifier, "png");
    if (!file)
        return std::nullopt;
    auto attachment = kit::NotificationAttachment::fromFile(NotificationModel::attachmentIdentifier, *file);
    if (!attachment)
        KIT_LOG_INFO() << "attachment not found.";
    return attachment;
}

} // namespace

std::optional<kit::DateComponents> NotificationModel::reminderComponents(const std::string& date, const std::string& time)
{
    auto day = threeNumbers(date, '-');
    auto clockTime = threeNumbers(time, ':');
    if (!day || !clockTime)
        return std::nullopt;
    kit::DateComponents kickOffComponents;
    kickOffComponents.year = (*day)[0];
    kickOffComponents.month = (*day)[1];
    kickOffComponents.day = (*day)[2];
    kickOffComponents.hour = (*clockTime)[0];
    kickOffComponents.minute = (*clockTime)[1];
    kickOffComponents.second = (*clockTime)[2];

    auto calendar = kit::Calendar::current();
    auto kickOff = calendar.date(kickOffComponents);
    if (!kickOff)
        return std::nullopt;
    // Subtracting from the absolute time leaves borrowing across hours, days and months to the
    // calendar. Kick-off "2024-03-01" at "00:03:00" gives 2024-02-29 23:58:00.
    auto all = calendar.components(kit::Date { kickOff->secondsSince1970 - secondsBeforeKickOff });
    // Copies just the six units, so whatever else the calendar fills in stays out of the trigger.
    kit::DateComponents reminder;
    reminder.second = all.second;
    reminder.minute = all.minute;
    reminder.hour = all.hour;
    reminder.day = all.day;
    reminder.month = all.month;
    reminder.year = all.year;
    return reminder;
}

std::optional<kit::NotificationRequest> NotificationModel::reminderRequest(const Match& match)
{
    // Each optional dereferenced below must be tested here. The id must also be non-empty because
    // it becomes the identifier; empty names pass.
    if (!match.matchId || match.matchId->empty() || !match.leagueName || !match.team_A_name || !match.team_B_name
        || !match.date_utc || !match.time_utc)
        return std::nullopt;
    auto components = reminderComponents(*match.date_utc, *match.time_utc);
    if (!components)
        return std::nullopt;

    kit::NotificationRequest request;
    request.identifier = *match.matchId;
    request.content.title = reminderTitle;
    // For example "Cup: Reds Vs Blues".
    request.content.body = *match.leagueName + ": " + *match.team_A_name + " Vs " + *match.team_B_name;
    request.content.defaultSound = true;
    if (auto attachment = iconAttachment())
        request.content.attachments.push_back(std::move(*attachment));
    // The year pins the trigger to one moment, so repeating fires it once.
    request.trigger = kit::CalendarTrigger { *components, true };
    return request;
}

void NotificationModel::addMatchNotification(const Match& match)
{
    auto request = reminderRequest(match);
    if (!request)
        return;
    kit::UserNotificationCenter::current().add(std::move(*request), [](std::optional<std::string> error) {
        if (error)
            KIT_LOG_INFO() << *error;
    });
}

void NotificationModel::removeMatchNotification(const Match& match)
{
    // The same id test as in reminderRequest: a match that fails it never had a reminder to
    // remove.
    if (!match.matchId || match.matchId->empty())
        return;
    kit::UserNotificationCenter::current().removePendingNotificationRequests({ *match.matchId });
}

void NotificationModel::loadPendingMatchIds(FootballDBModel::ReminderIdsCompletion completion)
{
    // The lambdas are mutable so that the completion can be moved on from one to the next instead
    // of copied. After the first answer it is gone from the outer lambda, so this relies on the
    // centre answering once.
    kit::UserNotificationCenter::current().getPendingNotificationRequests(
        [completion = std::move(completion)](std::vector<kit::NotificationRequest> requests) mutable {
            std::vector<std::string> identifiers;
            for (const auto& request : requests) {
                KIT_LOG_INFO() << "match setted Noti:" << request.identifier;
                identifiers.push_back(request.identifier);
            }
            // The centre answers on its own queue; the match lists belong to the main queue.
            kit::mainQueue().async([completion = std::move(completion), identifiers = std::move(identifiers)]() mutable {
                if (completion)
                    completion(identifiers);
            });
        });
}

void NotificationModel::loadScheduledMatchIds(std::vector<kit::DataSnapshot> children,
    FootballDBModel::MatchListHolder holder, long long limit, FootballDBModel::MatchesCompletion completion)
{
    // Gives the parser a list to work on when the caller brings none.
    if (!holder)
        holder = std::make_shared<MatchList>();
    // The children and the holder move into the closure and live there until the ids arrive; the
    // parsing then runs on the main queue.
    loadPendingMatchIds([children = std::move(children), holder = std::move(holder), limit,
                            completion = std::move(completion)](std::vector<std::string> identifiers) mutable {
        FootballDBModel::parseUpcomingMatches(identifiers, children, holder, limit, std::move(completion));
    });
}
