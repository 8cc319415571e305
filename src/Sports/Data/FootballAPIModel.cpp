/*
 * Fetches football lists over HTTP and turns each reply into typed items with the parser that the
 * public call picks. Match lists first get a dated URL from a template, section lists use the
 * caller's URL, and videos are asked for with a form POST. These paths meet in sendAndRead, which
 * relies on sendForReading to decode the reply and run the reader on a worker, then hands the
 * result to the main queue. Readers and parsers therefore must not touch screen state. The caller
 * has to hold the returned token for as long as it wants the answer.
 */
#include "Sports/Data/FootballAPIModel.h"

#include "Core/CMSConfig.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Data/HighlightParsing.h"
#include "Core/LenientJson.h"
#include "Sports/Data/NewsParsing.h"
#include "Sports/Data/StandingsParsing.h"
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/net/HttpClient.h"


namespace {

// The service reads the hour on the 12-hour clock with no day period and no
// separator after the day; it is sent exactly so.
constexpr const char* startFormat = "yyyy-MM-ddhh:mm:ss";

std::optional<kit::Json> replyJson(const kit::HttpResult& result)
{
    // BadStatus is the one error let through, so a 404 with a JSON body is still decoded; other
    // kinds give nullopt without a look at the reply.
    if (result.error && result.error->kind != kit::HttpError::Kind::BadStatus)
        return std::nullopt;
    return result.reply.json();
}

// Accepts a null pointer, for a missing member. An empty array passes, so a day without matches is
// not logged as a failure, while a single non-object, as in [{}, 3], rejects the whole list.
bool isArrayOfObjects(const kit::Json* value)
{
    if (!value || !value->is_array())
        return false;
    for (const auto& element : *value) {
        if (!element.is_object())
            return false;
    }
    return true;
}

} // namespace

kit::RequestToken FootballAPIModel::getMatchesForChooser(MatchesCompletion completion)
{
    return requestMatches(3, "link get matches API - ", &parseMatchList, std::move(completion));
}

kit::RequestToken FootballAPIModel::getMatchesForMatchList(MatchesCompletion completion)
{
    return requestMatches(3, "link get matches API - ", &parseMatchList, std::move(completion));
}

kit::RequestToken FootballAPIModel::getScheduleMatches(MatchesCompletion completion)
{
    return requestMatches(1, "link get schedule matches API - ", &parseFixtureList, std::move(completion));
}

// "a=%@&b=%@" with "X" becomes "a=X&b=X". The search resumes after the marker in the template, not
// in the output, so a "%@" inside startText is copied as it is and cannot cause endless
// replacement. A template without a marker comes back unchanged.
std::string FootballAPIModel::fillTemplate(const std::string& urlTemplate, const std::string& startText)
{
    std::string filled;
    size_t from = 0;
    while (true) {
        size_t marker = urlTemplate.find("%@", from);
        if (marker == std::string::npos)
            break;
        filled.append(urlTemplate, from, marker - from);
        filled += startText;
        from = marker + 2;
    }
    filled.append(urlTemplate, from);
    return filled;
}

kit::RequestToken FootballAPIModel::requestMatches(int daysBack, const char* logPrefix, MatchList (*parser)(const kit::Json&),
    MatchesCompletion completion)
{
    // Set here as well as in sendAndRead, because the branch without a start date never gets
    // there.
    completion.requireRun("football match list");
    auto start = kit::Calendar::current().adding(kit::CalendarUnit::Day, -daysBack, kit::Date::now());
    // The empty list is queued rather than delivered at once, so the completion runs after this
    // call returns, as it does for a real request. Going through PendingReply also lets the token
    // cancel it.
    if (!start) {
        auto pending = std::make_shared<football_detail::PendingReply<MatchList>>();
        pending->completion = std::move(completion);
        kit::mainQueue().async([pending] { pending->deliver({}); });
        return kit::RequestToken(pending);
    }
    kit::DateFormatter formatter(startFormat);
    // The text is written and then converted with the same format, so the two uses must change
    // together. An afternoon time such as 15:04:05 is written 03:04:05.
    auto startText = FootballUtils::toUTC(formatter.string(*start), startFormat);
    auto url = fillTemplate(CMSConfig::settings().liveScorePath, startText);
    KIT_LOG_INFO() << logPrefix << url;

    return sendAndRead<MatchList>(
        get(url),
        [parser](std::optional<kit::Json> reply) -> MatchList {
            // Both failures give the same empty list as a reply without matches; the caller cannot
            // tell them apart, only the log can.
            if (!reply) {
                KIT_LOG_ERROR() << "FootballAPIModel: the match list request failed";
                return {};
            }
            auto list = LenientJson::member(*reply, "list");
            if (!isArrayOfObjects(list)) {
                KIT_LOG_ERROR() << "FootballAPIModel: the match list reply holds no list of matches";
                return {};
            }
            return parser(*list);
        },
        std::move(completion));
}

kit::RequestToken FootballAPIModel::requestFootballDatasource(const std::string& url, const std::string& total, VideosParser parser,
    VideosCompletion completion)
{
    auto request = kit::HttpRequest::postForm(url,
        { { "app_tag", datasourceAppTag }, { "store", "itunes" }, { "total", total }, { "from_index", "0" } });
    request.timeoutSeconds = timeLimitSeconds;
    KIT_LOG_INFO() << " start getFootballDatasource";
    // sendAndRead delivers a single value, so the completion is wrapped to add the flag.
    return sendAndRead<std::vector<VideoItem>>(
        std::move(request),
        [parser = std::move(parser)](std::optional<kit::Json> reply) -> std::vector<VideoItem> {
            // This "status" is a field of the JSON body, not the HTTP status. Any other value
            // yields no videos and the parser is not run.
            if (!reply || LenientJson::integer(*reply, "status") != 200) {
                KIT_LOG_INFO() << "getFootballDatasource fail";
                return {};
            }
            return parser(LenientJson::array(*reply, "matchs"));
        },
        [completion = std::move(completion)](std::vector<VideoItem> videos) mutable { completion(std::move(videos), false); });
}

kit::HttpRequest FootballAPIModel::get(const std::string& url)
{
    auto request = kit::HttpRequest::get(url);
    request.timeoutSeconds = timeLimitSeconds;
    return request;
}

// The callback also runs when the transfer fails, with nullopt, which is what lets sendAndRead
// complete on failure. The lambda is mutable because calling a once-callback uses it up.
kit::RequestToken FootballAPIModel::sendForReading(kit::HttpRequest request,
    kit::OnceCallback<void(std::optional<kit::Json>)> onWorker)
{
    KIT_ASSERT_MAIN_THREAD();
    return kit::HttpClient::shared().send(
        std::move(request),
        [onWorker = std::move(onWorker)](kit::HttpResult result) mutable { onWorker(replyJson(result)); },
        kit::globalQueue());
}

kit::RequestToken FootballAPIModel::getNews(const std::string& url, kit::OnceCallback<void(std::vector<NewsItem>)> completion)
{
    // The list type is spelled out because it cannot be deduced from a plain function passed as a
    // std::function; the calls below do the same.
    return requestFootballJSON<std::vector<NewsItem>>(url, parseNewsItems, std::move(completion));
}

kit::RequestToken FootballAPIModel::getRankRounds(const std::string& url, kit::OnceCallback<void(std::vector<RoundItem>)> completion)
{
    return requestFootballJSON<std::vector<RoundItem>>(url, parseRankRounds, std::move(completion));
}

kit::RequestToken FootballAPIModel::getRoundMatches(const std::string& url, MatchesCompletion completion)
{
    return requestFootballJSON<MatchList>(url, parseRoundMatches, std::move(completion));
}

kit::RequestToken FootballAPIModel::getScheduleRounds(const std::string& url, kit::OnceCallback<void(std::vector<PlaylistItem>)> completion)
{
    return requestFootballJSON<std::vector<PlaylistItem>>(url, parseScheduleRounds, std::move(completion));
}

kit::RequestToken FootballAPIModel::getFootballDatasource(const std::string& url, const std::string& total, VideosCompletion completion)
{
    return requestFootballDatasource(url, total, parseDatasourceVideos, std::move(completion));
}
