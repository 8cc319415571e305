#include "Sports/Data/FootballAPIModel.h"

#include "Core/CMSConfig.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Data/HighlightParsing.h"
#include "Core/LenientJson.h"
#include "Sports/Data/NewsParsing.h"
#include "Sports/Data/StandingsParsing.h"
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Queue.h"
#include "kit/net/HttpClient.h"

#include <iostream>

namespace {

// The service reads the hour on the 12-hour clock with no day period and no
// separator after the day; it is sent exactly so.
constexpr const char* startFormat = "yyyy-MM-ddhh:mm:ss";

std::optional<kit::Json> replyJson(const kit::HttpResult& result)
{
    if (result.error && result.error->kind != kit::HttpError::Kind::BadStatus)
        return std::nullopt;
    return result.reply.json();
}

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

void FootballAPIModel::getMatchesForChooser(MatchesCompletion completion)
{
    requestMatches(3, "link get matches API - ", &parseMatchList, std::move(completion));
}

void FootballAPIModel::getMatchesForMatchList(MatchesCompletion completion)
{
    requestMatches(3, "link get matches API - ", &parseMatchList, std::move(completion));
}

void FootballAPIModel::getScheduleMatches(MatchesCompletion completion)
{
    requestMatches(1, "link get schedule matches API - ", &parseFixtureList, std::move(completion));
}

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

void FootballAPIModel::requestMatches(int daysBack, const char* logPrefix, MatchList (*parser)(const kit::Json&),
    MatchesCompletion completion)
{
    completion.requireRun("football match list");
    auto start = kit::Calendar::current().adding(kit::CalendarUnit::Day, -daysBack, kit::Date::now());
    if (!start) {
        kit::mainQueue().async([completion = std::move(completion)]() mutable { completion({}); });
        return;
    }
    kit::DateFormatter formatter(startFormat);
    auto startText = FootballUtils::toUTC(formatter.string(*start), startFormat);
    auto url = fillTemplate(CMSConfig::settings().liveScorePath, startText);
    std::cerr << logPrefix << url << std::endl;

    requestJson(url, [parser, completion = std::move(completion)](std::optional<kit::Json> reply) mutable {
        if (!reply) {
            std::cerr << "FootballAPIModel: the match list request failed" << std::endl;
            completion({});
            return;
        }
        auto list = LenientJson::member(*reply, "list");
        if (!isArrayOfObjects(list)) {
            std::cerr << "FootballAPIModel: the match list reply holds no list of matches" << std::endl;
            completion({});
            return;
        }
        completion(parser(*list));
    });
}

void FootballAPIModel::requestFootballDatasource(const std::string& url, const std::string& total, VideosParser parser,
    VideosCompletion completion)
{
    completion.requireRun("football highlight videos");
    auto request = kit::HttpRequest::postForm(url,
        { { "app_tag", datasourceAppTag }, { "store", "itunes" }, { "total", total }, { "from_index", "0" } });
    request.timeoutSeconds = timeLimitSeconds;
    std::cerr << " start getFootballDatasource" << std::endl;
    kit::HttpClient::shared()
        .send(std::move(request),
            [parser = std::move(parser), completion = std::move(completion)](kit::HttpResult result) mutable {
                auto reply = replyJson(result);
                if (!reply || LenientJson::integer(*reply, "status") != 200) {
                    std::cerr << "getFootballDatasource fail" << std::endl;
                    completion({}, false);
                    return;
                }
                completion(parser(LenientJson::array(*reply, "matchs")), false);
            })
        .detach();
}

void FootballAPIModel::requestJson(const std::string& url, JsonHandler handler)
{
    handler.requireRun("football request");
    auto request = kit::HttpRequest::get(url);
    request.timeoutSeconds = timeLimitSeconds;
    kit::HttpClient::shared()
        .send(std::move(request),
            [handler = std::move(handler)](kit::HttpResult result) mutable { handler(replyJson(result)); })
        .detach();
}

void FootballAPIModel::getNews(const std::string& url, kit::OnceCallback<void(std::vector<NewsItem>)> completion)
{
    requestFootballJSON<std::vector<NewsItem>>(url, parseNewsItems, std::move(completion));
}

void FootballAPIModel::getRankRounds(const std::string& url, kit::OnceCallback<void(std::vector<RoundItem>)> completion)
{
    requestFootballJSON<std::vector<RoundItem>>(url, parseRankRounds, std::move(completion));
}

void FootballAPIModel::getRoundMatches(const std::string& url, MatchesCompletion completion)
{
    requestFootballJSON<MatchList>(url, parseRoundMatches, std::move(completion));
}

void FootballAPIModel::getScheduleRounds(const std::string& url, kit::OnceCallback<void(std::vector<PlaylistItem>)> completion)
{
    requestFootballJSON<std::vector<PlaylistItem>>(url, parseScheduleRounds, std::move(completion));
}

void FootballAPIModel::getFootballDatasource(const std::string& url, const std::string& total, VideosCompletion completion)
{
    requestFootballDatasource(url, total, parseDatasourceVideos, std::move(completion));
}
