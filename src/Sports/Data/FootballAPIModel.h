// FootballAPIModel: the client of the football data web service.
//
// Static operations only, no state: each call sends one request, reads the
// reply as JSON (fragments allowed; the HTTP status plays no part, an error
// status with a JSON body is read like any other), hands it to one parser
// and passes the list on. No cache, no retry. Each call returns the token of
// its request: a screen that is left drops it, which cancels the transfer and
// any reading of its reply, and its completion is then never called. Calls are made on
// the main queue and return at once. A reply is read (its JSON and the
// parser) on a worker, since long lists take seconds to read; only the
// finished list is handed to the completion, later, on the main queue.
//
// Every call completes exactly once, failure included (the completions are
// once-callbacks marked must-run), so a screen can always take its loading
// cover away:
// - the match lists (built from the settings' live-score template and a start
//   date some days back) complete with the empty list when no JSON came back
//   or its "list" is not an array of objects; a start date the calendar
//   cannot give ends in the empty list and nothing is sent;
// - the generic GET completes with the empty list on failure;
// - the highlight POST completes with the empty list unless the reply's
//   "status" is 200.
// Console lines are the only report.
#pragma once

#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "Core/VideoItem.h"
#include "Sports/Data/MatchListParsing.h"
#include "Sports/Data/RoundItem.h"
#include "kit/base/Json.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/Queue.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/RequestToken.h"

#include <atomic>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class FootballAPIModel {
public:
    using MatchesCompletion = kit::OnceCallback<void(MatchList)>;
    // Runs on a worker with the reply's JSON, or nullopt when none came back.
    template <class Result>
    using ReplyReader = kit::OnceCallback<Result(std::optional<kit::Json>)>;
    using VideosParser = std::function<std::vector<VideoItem>(const kit::Json& matchs)>;
    // The list and a flag that is always false (the callers ignore it).
    using VideosCompletion = kit::OnceCallback<void(std::vector<VideoItem>, bool)>;

    // The longest a request may take (the HTTP client's default; tests
    // shorten it to see a time-out).
    static inline double timeLimitSeconds = 60;

    // The fixed client tag the highlight service expects.
    static constexpr const char* datasourceAppTag = "tovrin_ios_zorvanta";

    // Matches from three days back (parseMatchList): the score video maker's
    // chooser and the matches screen send the same request.
    static kit::RequestToken getMatchesForChooser(MatchesCompletion);
    static kit::RequestToken getMatchesForMatchList(MatchesCompletion);
    // Fixtures from one day back (parseFixtureList), for the home feed.
    static kit::RequestToken getScheduleMatches(MatchesCompletion);

    // The section GETs: the caller's URL, one parser each, completing once
    // (empty on failure).
    static kit::RequestToken getNews(const std::string& url, kit::OnceCallback<void(std::vector<NewsItem>)> completion);
    static kit::RequestToken getRankRounds(const std::string& url, kit::OnceCallback<void(std::vector<RoundItem>)> completion);
    static kit::RequestToken getRoundMatches(const std::string& url, MatchesCompletion completion);
    static kit::RequestToken getScheduleRounds(const std::string& url, kit::OnceCallback<void(std::vector<PlaylistItem>)> completion);
    // Highlight videos (parseDatasourceVideos) through the POST below.
    static kit::RequestToken getFootballDatasource(const std::string& url, const std::string& total, VideosCompletion completion);

    // A GET on the caller's URL, unchanged. With JSON, `parser` reads the
    // whole reply; without, the list stays empty. Completes exactly once.
    template <class List>
    static kit::RequestToken requestFootballJSON(const std::string& url, std::function<List(const kit::Json&)> parser,
        kit::OnceCallback<void(List)> completion)
    {
        return sendAndRead<List>(
            get(url),
            [parser = std::move(parser)](std::optional<kit::Json> reply) {
                List list {};
                if (reply)
                    list = parser(*reply);
                return list;
            },
            std::move(completion));
    }

    // The highlight-video POST: the fields app_tag, store, total and
    // from_index, each form-encoded, so `total` cannot add or change fields.
    // With "status" 200, `parser` reads the array "matchs".
    static kit::RequestToken requestFootballDatasource(const std::string& url, const std::string& total, VideosParser parser,
        VideosCompletion completion);

    // The live-score template filled with `startText`: every "%@" is
    // replaced and nothing else is interpreted.
    static std::string fillTemplate(const std::string& urlTemplate, const std::string& startText);

private:
    static kit::RequestToken requestMatches(int daysBack, const char* logPrefix, MatchList (*parser)(const kit::Json&),
        MatchesCompletion completion);
    static kit::HttpRequest get(const std::string& url);
    // Sends `request`; `read` makes the result of its reply on a worker and
    // `completion` gets it on the main queue, exactly once unless the token
    // is cancelled first.
    template <class Result>
    static kit::RequestToken sendAndRead(kit::HttpRequest request, ReplyReader<Result> read,
        kit::OnceCallback<void(Result)> completion);
    // The transfer under sendAndRead: `onWorker` gets the reply's JSON on a worker.
    static kit::RequestToken sendForReading(kit::HttpRequest request,
        kit::OnceCallback<void(std::optional<kit::Json>)> onWorker);
};

namespace football_detail {

// A request whose reply is read on a worker. The completion lives here and is
// touched on the main queue only: cancelling drops it, so a result already on
// its way is dropped too. The worker reads `cancelled` only to skip reading
// a reply nobody waits for.
template <class Result>
struct PendingReply final : kit::Cancellable {
    void cancel() override
    {
        KIT_ASSERT_MAIN_THREAD();
        cancelled = true;
        transfer.cancel();
        completion.release();
    }
    void deliver(Result result)
    {
        if (!cancelled)
            completion(std::move(result));
    }
    std::atomic<bool> cancelled { false };
    kit::RequestToken transfer;
    kit::OnceCallback<void(Result)> completion;
};

} // namespace football_detail

template <class Result>
kit::RequestToken FootballAPIModel::sendAndRead(kit::HttpRequest request, ReplyReader<Result> read,
    kit::OnceCallback<void(Result)> completion)
{
    auto pending = std::make_shared<football_detail::PendingReply<Result>>();
    pending->completion = std::move(completion);
    pending->completion.requireRun("football request");
    pending->transfer = sendForReading(std::move(request),
        [pending, read = std::move(read)](std::optional<kit::Json> reply) mutable {
            if (pending->cancelled)
                return;
            kit::mainQueue().async([pending, result = read(std::move(reply))]() mutable {
                pending->deliver(std::move(result));
            });
        });
    return kit::RequestToken(pending);
}
