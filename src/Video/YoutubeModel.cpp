/*
 * Answers video, playlist and channel queries through the YouTube Data API, taking some playlists
 * from the page client instead, and fetches search suggestions. Data requests go through getData,
 * which creates a Call and starts sendAttempt; when the API refuses a key, that key is removed and
 * the request is rebuilt with a newly requested one, up to maxAttempts. YoutubeReplies turns the
 * JSON into items, and a failed call still reaches its completion with empty or unchanged data.
 * Handlers that may send again hold the shared Endpoints, not the model, so they can continue
 * after the model is gone. Public requests must start on the main thread.
 */
#include "Video/YoutubeModel.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeReplies.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/net/CharacterSet.h"


using kit::Json;
using Query = std::vector<std::pair<std::string, std::string>>;

// What a request needs from the model, shared by pointer so that retries and follow-up requests
// can outlive the model. The client is only a reference and must outlive them all.
struct YoutubeModel::Endpoints {
    kit::HttpClient& client;
    // Empty means that the setting or the default is chosen at each send, as with suggestionURL.
    std::string apiRoot;
    std::string suggestionURL;
    std::shared_ptr<YoutubeAPIModel> pageClient;
};

namespace {

std::string encoded(const std::string& value) { return kit::percentEncode(value, kit::CharacterSet::unreserved()); }

// The given address, else the setting's, else the video site's own.
std::string chosen(const std::string& given, const std::optional<std::string>& setting, const char* fallback)
{
    if (!given.empty())
        return given;
    // Only an absent setting leads to the fallback; one that is set but empty is used as it is.
    return setting.value_or(fallback);
}

// Nothing is encoded here, so values must arrive encoded. The pairs part/snippet and key/K give
// "part=snippet&key=K", and an empty value still leaves its name, as in "pageToken=".
std::string joined(const Query& query)
{
    std::string text;
    for (const auto& [name, value] : query)
        text += (text.empty() ? "" : "&") + name + "=" + value;
    return text;
}

// The settings' page size of related videos and searches; left out when unset.
void addMaxResults(Query& query)
{
    if (const auto& maxResults = CMSConfig::settings().youtubeAPI.maxResults)
        query.emplace_back("maxResults", encoded(*maxResults));
}

// Declared early because Call refers weakly to its hold while the hold owns the Call.
struct CallHold;

// One data-API call over its attempts: what each attempt needs and the
// completion. The attempt in flight holds it, so a detached call lives until
// its last attempt ends, and only as long as that attempt is held by the
// client or by its queued reply.
struct Call final {
    Call(std::string label, std::string path, std::function<Query(const std::string& key)> query,
        kit::OnceCallback<void(const Json*)> done)
        : label(std::move(label))
        , path(std::move(path))
        , query(std::move(query))
        , done(std::move(done))
    {
    }
    // The completion is taken out before it runs, so it runs at most once, and code it triggers
    // already sees the call as finished.
    void finish(const Json* reply)
    {
        if (auto finished = std::exchange(done, nullptr))
            finished(reply);
    }

    std::string label;
    std::string path;
    // Runs once per attempt with the key already encoded, so it must leave its captured values
    // intact for a retry.
    std::function<Query(const std::string& key)> query;
    kit::OnceCallback<void(const Json*)> done;
    // Where each attempt's token goes; gone once the caller let go.
    std::weak_ptr<CallHold> hold;
};

// The caller's hold on a call: it owns the attempt in flight, which reaches
// it only weakly, so nothing keeps itself alive. Cancelling stops that
// attempt and releases `done`, which is then never called; a detached hold
// lets the attempt run on.
struct CallHold final : kit::Cancellable {
    explicit CallHold(std::shared_ptr<Call> call) : call(std::move(call)) { }
    // Dropping the hold lets the request continue. The call's weak pointer then expires, and
    // tokens of later attempts are detached in sendAttempt.
    ~CallHold() override { attempt.detach(); }
    void cancel() override
    {
        // Clearing the completion also covers a reply that is already queued: its handler sees the
        // null and neither reports nor retries.
        call->done = nullptr;
        attempt.cancel();
    }

    std::shared_ptr<Call> call;
    kit::RequestToken attempt;
};

// Sends one attempt, counted from 1, and starts the next from its own reply handler. The key and
// root are looked up each time, so a retry uses the current ones. Only an API refusal is retried;
// a transport failure or a body that is not JSON ends the call with null.
void sendAttempt(std::shared_ptr<const YoutubeModel::Endpoints> endpoints, std::shared_ptr<Call> call, int attempt)
{
    // The handler keeps a copy of this key, so a refusal is charged to the key that was sent even
    // if another call has changed the current one meanwhile.
    const auto key = YoutubeUtils::apiKey();
    const auto root = chosen(endpoints->apiRoot, CMSConfig::settings().youtubeAPI.apiRoot, YoutubeModel::defaultAPIRoot);
    const auto url = root + call->path + "?" + joined(call->query(encoded(key)));
    // The address contains the API key, so only its redacted form is logged.
    KIT_LOG_INFO() << call->label << " " << YoutubeUtils::redactedURL(url);
    auto request = kit::HttpRequest::get(url, { { "referer", YoutubeModel::referer } });
    auto token = endpoints->client.send(std::move(request),
            [endpoints, call, attempt, key](kit::HttpResult result) {
                if (!call->done)
                    return; // cancelled
                // API errors come with a 4xx status and a JSON body; any
                // other fault (a cut-off body included) is a transport failure.
                bool replied = result.ok() || result.error->kind == kit::HttpError::Kind::BadStatus;
                auto reply = replied ? result.reply.json() : std::nullopt;
                if (!reply) {
                    call->finish(nullptr);
                    return;
                }
                if (auto code = YoutubeReplies::apiErrorCode(*reply)) {
                    KIT_LOG_INFO() << "video API refused " << YoutubeUtils::keyFingerprint(key) << " with " << *code
                              << " (attempt " << attempt << ")";
                    // With a limit of 3, refusals of attempts 1 and 2 lead to another attempt and
                    // the third ends the call. That last refusal returns before the key removal
                    // below.
                    if (attempt >= YoutubeModel::maxAttempts) {
                        call->finish(nullptr);
                        return;
                    }
                    // The refused key must be removed before the next attempt, which asks apiKey()
                    // for its key right away.
                    YoutubeUtils::removeFailedKey(key);
                    sendAttempt(endpoints, call, attempt + 1);
                    return;
                }
                // The pointer refers to a local of this handler, so completions must take what
                // they need before they return.
                call->finish(&*reply);
            });
    // While the caller keeps its hold, the newest attempt's token is stored there, so one cancel
    // reaches whichever attempt is running. Otherwise nobody can cancel, and the attempt is left
    // to run.
    if (auto hold = call->hold.lock()) {
        // The finished attempt's token is let go: a retry starts from its reply.
        hold->attempt.detach();
        hold->attempt = std::move(token);
    } else {
        token.detach();
    }
}

using EndpointsPtr = std::shared_ptr<const YoutubeModel::Endpoints>;

// One data-API call; `done` gets the reply, or null after a transport
// failure or the last refused attempt.
kit::RequestToken getData(const EndpointsPtr& endpoints, const std::string& label, const std::string& path,
    std::function<Query(const std::string& key)> query, kit::OnceCallback<void(const Json*)> done)
{
    auto call = std::make_shared<Call>(label, path, std::move(query), std::move(done));
    auto hold = std::make_shared<CallHold>(call);
    // Must be set before the first send; otherwise sendAttempt would find no hold and detach the
    // token, and the caller could not cancel the first attempt.
    call->hold = hold;
    sendAttempt(endpoints, std::move(call), 1);
    // The token owns the hold, which owns the call and the running attempt. The call points back
    // only weakly, so there is no ownership cycle.
    return kit::RequestToken(hold);
}

// Calls its completion without a null check, so callers pass one that went through orNothing.
void playlistFromDataAPI(const EndpointsPtr& endpoints, PlaylistItem playlist, const std::string& pageToken,
    const std::string& pageSize, YoutubeModel::PlaylistCompletion completion)
{
    // Copied because the playlist itself is moved into the reply handler, while the query needs
    // the key for each attempt.
    auto playlistId = playlist.key;
    getData(
        endpoints, "urlString =", "/youtube/v3/playlistItems",
        [=](const std::string& key) {
            return Query { { "part", "snippet" }, { "playlistId", encoded(playlistId) }, { "key", key },
                { "maxResults", encoded(pageSize) }, { "pageToken", encoded(pageToken) } };
        },
        [playlist = std::move(playlist), completion = std::move(completion)](const Json* reply) mutable {
            // After a failure the completion gets a default page together with the playlist, so
            // the caller still learns which request ended.
            auto page = reply ? YoutubeReplies::readPlaylistItemsReply(*reply) : VideoPage();
            completion(std::move(page.videos), std::move(page.ids), std::move(page.nextPageToken), std::move(playlist));
        })
        .detach();
}

// Gives "" when the call fails. It serves requestChannelDetail directly and is the second step of
// requestChannelInfo; the completion must not be null.
void channelDetail(const EndpointsPtr& endpoints, const std::string& channelId,
    kit::OnceCallback<void(std::string)> completion)
{
    getData(
        endpoints, "Channel detail urlString =", "/youtube/v3/channels",
        [=](const std::string& key) {
            return Query { { "part", "snippet" }, { "id", encoded(channelId) }, { "maxResults", "1" },
                { "pageToken", "" }, { "key", key } };
        },
        [completion = std::move(completion)](const Json* reply) mutable {
            completion(reply ? YoutubeReplies::readChannelDetailReply(*reply) : std::string());
        })
        .detach();
}

// Replaces an empty callback with one that accepts any arguments and does nothing, so reply
// handlers can call it unchecked. The request is sent either way.
template <class Function>
Function orNothing(Function function)
{
    if (!function)
        function = [](auto&&...) { };
    return function;
}

} // namespace

std::shared_ptr<YoutubeModel> YoutubeModel::shared()
{
    static const auto instance = std::make_shared<YoutubeModel>();
    return instance;
}

// Without a page client the shared one is used. Empty addresses are stored as they are and
// resolved when a request is sent.
YoutubeModel::YoutubeModel(kit::HttpClient& client, std::string apiRoot, std::string suggestionURL,
    std::shared_ptr<YoutubeAPIModel> pageClient)
    : m_endpoints(std::make_shared<Endpoints>(Endpoints { client, std::move(apiRoot), std::move(suggestionURL),
          pageClient ? std::move(pageClient) : YoutubeAPIModel::shared() }))
{
}

kit::RequestToken YoutubeModel::requestSearchVideos(const std::string& keyword, const std::string& pageToken,
    const std::string& order, SearchCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    // The returned token covers the whole call, including retries after a refused key.
    return getData(
        m_endpoints, "search urlString =", "/youtube/v3/search",
        [=](const std::string& key) {
            Query query { { "part", "snippet" }, { "type", "video" } };
            addMaxResults(query);
            query.insert(query.end(),
                { { "q", encoded(keyword) }, { "key", key }, { "pageToken", encoded(pageToken) },
                    { "order", encoded(order) } });
            return query;
        },
        [completion = orNothing(std::move(completion))](const Json* reply) mutable {
            // A failed call yields a default page, so callers of the page requests get no separate
            // sign of failure.
            auto page = reply ? YoutubeReplies::readSearchReply(*reply) : VideoPage();
            completion(std::move(page.videos), std::move(page.ids), std::move(page.nextPageToken));
        });
}

kit::RequestToken YoutubeModel::loadVideoDetail(std::vector<VideoItem> items, const std::string& videoIds,
    DetailCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    auto shared = std::make_shared<std::vector<VideoItem>>(std::move(items));
    return getData(
        m_endpoints, "loadVideoDetail urlString =", "/youtube/v3/videos",
        [=](const std::string& key) {
            // The ids are encoded as one value, so "a,b" is sent as "a%2Cb".
            return Query { { "id", encoded(videoIds) }, { "key", key }, { "part", "statistics,contentDetails" } };
        },
        [shared, completion = orNothing(std::move(completion))](const Json* reply) mutable {
            // If the call fails, the items come back as they were passed in, so the caller does
            // not lose its list. Moving them out is fine because this handler runs once.
            completion(reply ? YoutubeReplies::readDetailsReply(*reply, std::move(*shared)) : std::move(*shared));
        });
}

void YoutubeModel::requestRelatedVideos(const std::string& videoId, const std::string& pageToken,
    PageCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    getData(
        m_endpoints, "related urlString =", "/youtube/v3/search",
        [=](const std::string& key) {
            Query query { { "part", "snippet" }, { "relatedToVideoId", encoded(videoId) }, { "type", "video" },
                { "key", key } };
            // The page size comes from the settings here, while the channel and trending requests
            // take it as an argument.
            addMaxResults(query);
            query.emplace_back("pageToken", encoded(pageToken));
            return query;
        },
        [completion = orNothing(std::move(completion))](const Json* reply) mutable {
            auto page = reply ? YoutubeReplies::readSearchReply(*reply) : VideoPage();
            completion(std::move(page.videos), std::move(page.ids), std::move(page.nextPageToken));
        })
        .detach();
}

// Decides in a fixed order. The playlist's own subnote comes first: "403" means the data API, any
// other value the page client. Next, a configured playlistURL selects the page client. Last comes
// the number of keys: no key list or 3 and more keys select the data API, while 0 to 2 keys select
// the page client.
YoutubeModel::PlaylistSource YoutubeModel::playlistSource(const PlaylistItem& playlist)
{
    if (playlist.subnote)
        return *playlist.subnote == "403" ? PlaylistSource::dataAPI : PlaylistSource::pageJSON;
    const auto& settings = CMSConfig::settings();
    if (settings.youtubeAPI.playlistURL)
        return PlaylistSource::pageJSON;
    if (!settings.youtubeAPIKeys || settings.youtubeAPIKeys->size() > 2)
        return PlaylistSource::dataAPI;
    return PlaylistSource::pageJSON;
}

void YoutubeModel::requestPlaylistVideos(PlaylistItem playlist, const std::string& pageToken,
    const std::string& pageSize, PlaylistCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    // Done before the routes split, since both call the completion unchecked.
    completion = orNothing(std::move(completion));
    auto endpoints = m_endpoints;
    if (playlistSource(playlist) == PlaylistSource::dataAPI) {
        playlistFromDataAPI(endpoints, std::move(playlist), pageToken, pageSize, std::move(completion));
        return;
    }
    // The handler captures a copy of the playlist because playlist.key is passed by reference in
    // the same call and must not be moved away. The captured endpoints allow the switch to the
    // data API even if the model is gone by then.
    endpoints->pageClient->fetchPlaylistVideos(playlist.key, pageToken,
        [endpoints, playlist, pageToken, pageSize, completion = std::move(completion)](
            std::optional<std::vector<VideoItem>> videos, std::optional<std::string> continuation) mutable {
            if (videos) {
                // Filled only for a playlist whose subnote is "detail": videos a and b give "a,b".
                // Others get an empty string.
                std::string ids;
                if (playlist.subnote == "detail")
                    for (const auto& video : *videos)
                        ids += (ids.empty() ? "" : ",") + video.videoId.value_or("");
                completion(std::move(*videos), std::move(ids), continuation.value_or(""), std::move(playlist));
                return;
            }
            // The page client cannot read this playlist: from now on it goes to the data API.
            playlist.subnote = "403";
            AnaEvent::logEvent("load-myt-fail" + playlist.key);
            // The playlist goes on with its new subnote and is handed to the completion. A caller
            // that keeps it is sent straight to the data API by playlistSource next time.
            playlistFromDataAPI(endpoints, std::move(playlist), pageToken, pageSize, std::move(completion));
        });
}

void YoutubeModel::requestChannelVideos(const std::string& channelId, const std::string& pageSize,
    const std::string& pageToken, PageCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    getData(
        m_endpoints, "Channel urlString =", "/youtube/v3/search",
        [=](const std::string& key) {
            // Sorting by date makes this search list the channel's newest videos first.
            return Query { { "channelId", encoded(channelId) }, { "part", "snippet" }, { "order", "date" },
                { "maxResults", encoded(pageSize) }, { "pageToken", encoded(pageToken) }, { "key", key } };
        },
        [channelId, completion = orNothing(std::move(completion))](const Json* reply) mutable {
            auto page = reply ? YoutubeReplies::readChannelVideosReply(*reply, channelId) : VideoPage();
            completion(std::move(page.videos), std::move(page.ids), std::move(page.nextPageToken));
        })
        .detach();
}

void YoutubeModel::requestTrendingVideos(const std::string& pageSize, const std::string& pageToken,
    PageCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    getData(
        m_endpoints, "trending urlString =", "/youtube/v3/videos",
        [=](const std::string& key) {
            // The chart parameter replaces the id list that the other requests to this path send.
            return Query { { "part", "snippet" }, { "chart", "mostPopular" }, { "maxResults", encoded(pageSize) },
                { "order", "date" }, { "key", key }, { "pageToken", encoded(pageToken) } };
        },
        [completion = orNothing(std::move(completion))](const Json* reply) mutable {
            auto page = reply ? YoutubeReplies::readTrendingReply(*reply) : VideoPage();
            completion(std::move(page.videos), std::move(page.ids), std::move(page.nextPageToken));
        })
        .detach();
}

void YoutubeModel::searchPlaylist(const std::string& keyword, PlaylistSearchCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    getData(
        m_endpoints, "searchPlaylist = ", "/youtube/v3/search",
        [=](const std::string& key) {
            // No page token is sent, so each call reads the first page, with at most 20 playlists.
            return Query { { "part", "snippet" }, { "type", "playlist" }, { "maxResults", "20" },
                { "q", encoded(keyword) }, { "key", key } };
        },
        [completion = orNothing(std::move(completion))](const Json* reply) mutable {
            auto page = reply ? YoutubeReplies::readPlaylistSearchReply(*reply) : std::nullopt;
            // Here an unreadable reply is told apart from a page: both values are absent, whereas
            // the video lists fall back to a default page.
            if (!page) {
                completion(std::nullopt, std::nullopt);
                return;
            }
            completion(std::move(page->playlists), std::move(page->nextPageToken));
        })
        .detach();
}

void YoutubeModel::requestSingleVideo(const std::string& videoId, VideoCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    getData(
        m_endpoints, "urlString single = ", "/youtube/v3/videos",
        [=](const std::string& key) {
            // The part list is written already encoded, with "%2C" for each comma, because
            // joined() adds values unchanged. Passing it through encoded() would turn each "%"
            // into "%25".
            return Query { { "part", "id%2Csnippet%2CcontentDetails%2Cstatistics" }, { "id", encoded(videoId) },
                { "key", key } };
        },
        [videoId, completion = orNothing(std::move(completion))](const Json* reply) mutable {
            completion(reply ? YoutubeReplies::readSingleVideoReply(*reply, videoId) : std::nullopt);
        })
        .detach();
}

// Works in two steps: the video's reply names its channel, then a second call fetches that
// channel's image. The completion runs once, after the last step that was started.
void YoutubeModel::requestChannelInfo(const std::string& videoId, ChannelCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    // Kept for the second call, which starts from the first one's reply, when the model may no
    // longer exist.
    auto endpoints = m_endpoints;
    getData(
        m_endpoints, "Channel Info urlString =", "/youtube/v3/videos",
        [=](const std::string& key) {
            return Query { { "part", "snippet" }, { "id", encoded(videoId) }, { "key", key } };
        },
        [endpoints, completion = orNothing(std::move(completion))](const Json* reply) mutable {
            ChannelItem channel;
            // Without a readable channel there is no second request, and the completion gets the
            // channel as it stands.
            if (!reply || !YoutubeReplies::readChannelInfoReply(*reply, channel)) {
                completion(std::move(channel));
                return;
            }
            // The channel is copied into the handler because its id is passed by reference in the
            // same call. If the image lookup fails, the completion still runs, with an empty
            // image.
            channelDetail(endpoints, channel.channelId, [channel, completion = std::move(completion)](std::string image) mutable {
                channel.channelImage = std::move(image);
                completion(std::move(channel));
            });
        })
        .detach();
}

void YoutubeModel::requestChannelDetail(const std::string& channelId, TextCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    channelDetail(m_endpoints, channelId, orNothing(std::move(completion)));
}

// Goes straight to the client and not through getData: the address takes no API key, so there is
// no key to replace and no retry.
void YoutubeModel::searchSuggestionKeyword(const std::string& keyword, SuggestionsCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    const auto base = chosen(m_endpoints->suggestionURL, CMSConfig::settings().youtubeAPI.suggestionURL,
        defaultSuggestionURL);
    // The keyword "cat food" ends up as "?hl=en&ds=yt&q=cat%20food&output=firefox" after the base,
    // which must not contain a query of its own.
    const auto url = base + "?hl=en&ds=yt&q=" + encoded(keyword) + "&output=firefox";
    KIT_LOG_INFO() << "searchSuggestionKeyword urlString = " << url;
    m_endpoints->client
        .get(url,
            [completion = orNothing(std::move(completion))](kit::HttpResult result) mutable {
                // The raw body goes to the reader, and a failed request gives an empty list.
                completion(result.ok() ? YoutubeReplies::readSuggestions(result.reply.body) : std::vector<std::string>());
            })
        .detach();
}
