/*
 * Fetches video lists and single videos from the site's mobile pages and walks the JSON replies
 * down to VideoItem values. A first page gets its address from the settings or a default and goes
 * to fetchPage with a static reader; a continuation reaches the same fetchPage through
 * fetchContinuation, with a reader bound to two JSON keys. The readers share parseRendererList and
 * return nothing when no usable video is left. The continuation found in one page is what the
 * caller passes back to get the next. Reply handlers capture no model pointer, so a running
 * request does not depend on the model object.
 */
#include "Video/YoutubeAPIModel.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/JsonWalk.h"
#include "Video/YoutubeReplies.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/net/CharacterSet.h"


using kit::Json;

namespace {

using video_json::at;

// The first element of a non-empty array.
const Json* first(const Json* value)
{
    // Null in gives null out, so nested walks need a check only at their end. The result points
    // into the reply and is valid only while that reply lives.
    if (!value || !value->is_array() || value->empty())
        return nullptr;
    return &value->front();
}

// Only a JSON string counts: "125" is returned, while the number 125 is treated like a missing
// field and is not converted.
std::optional<std::string> text(const Json* value)
{
    if (value && value->is_string())
        return value->get<std::string>();
    return std::nullopt;
}

// "runs"[0]."text" of a text object.
std::optional<std::string> runsText(const Json* value) { return text(at(first(at(value, "runs")), "text")); }

// A missing step gives "", meaning no further page. Passing that "" back to searchVideos or
// fetchPlaylistVideos asks for the first page again.
std::string continuationOf(const Json* container)
{
    return text(at(at(first(at(container, "continuations")), "nextContinuationData"), "continuation")).value_or("");
}

// The match is exact and in English, so it relies on the "accept-language" header set in
// request(). An empty title does not count as gone.
bool isGone(const std::string& title) { return title == "[Deleted video]" || title == "[Private video]"; }

// Encoding everything outside the unreserved set keeps a value from ending its parameter early:
// "a&b" becomes "a%26b".
std::string queryEncoded(const std::string& value) { return kit::percentEncode(value, kit::CharacterSet::unreserved()); }

} // namespace

// The instance is created on the first call with the default arguments. Its root is therefore
// empty, and root() looks it up for each request.
std::shared_ptr<YoutubeAPIModel> YoutubeAPIModel::shared()
{
    static const auto instance = std::make_shared<YoutubeAPIModel>();
    return instance;
}

// The client is kept by reference and must outlive this object.
YoutubeAPIModel::YoutubeAPIModel(kit::HttpClient& client, std::string root)
    : m_client(client)
    , m_root(std::move(root))
{
}

kit::RequestToken YoutubeAPIModel::searchVideos(const std::string& keyword, const std::string& continuation,
    ListCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!continuation.empty()) {
        fetchSearchContinuation(continuation, std::move(completion));
        return {};
    }
    const auto& format = CMSConfig::settings().youtubeAPI.searchURL;
    auto url = fillPlaceholders(format ? *format : root() + "results?search_query=%@&pbj=1", { queryEncoded(keyword), "" });
    return fetchPage("new search urlString =", url, &YoutubeAPIModel::readSearchPage, std::move(completion));
}

void YoutubeAPIModel::fetchSearchContinuation(const std::string& continuation, ListCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    // The two keys tell readContinuationPage which container to open and which entries to take
    // from it; a playlist uses another pair.
    fetchContinuation(root() + "results?ctoken=", continuation, "itemSectionContinuation", "compactVideoRenderer",
        std::move(completion));
}

void YoutubeAPIModel::fetchPlaylistVideos(const std::string& playlistId, const std::string& continuation,
    ListCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!continuation.empty()) {
        fetchPlaylistContinuation(continuation, std::move(completion));
        return;
    }
    const auto& format = CMSConfig::settings().youtubeAPI.playlistURL;
    auto url = fillPlaceholders(format ? *format : root() + "playlist?list=%@&pbj=1", { queryEncoded(playlistId), "" });
    // Detached because this method returns no token, so the caller cannot cancel the request.
    fetchPage("new playlist urlString = ", url, &YoutubeAPIModel::readPlaylistPage, std::move(completion)).detach();
}

void YoutubeAPIModel::fetchPlaylistContinuation(const std::string& continuation, ListCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    fetchContinuation(root() + "playlist?ctoken=", continuation, "playlistVideoListContinuation",
        "playlistVideoRenderer", std::move(completion));
}

void YoutubeAPIModel::fetchVideoDetail(const std::string& videoId, DetailCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    const auto& prefix = CMSConfig::settings().youtubeAPI.videoURL;
    // The id goes into the format's "%@" when it has one, else after it.
    auto format = prefix ? *prefix : root() + "watch?pbj=1&v=";
    auto url = format.find("%@") != std::string::npos ? fillPlaceholders(format, { queryEncoded(videoId) })
                                                       : format + queryEncoded(videoId);
    KIT_LOG_INFO() << "new video detail urlString = " << url;
    m_client
        .sendForJson(request(url),
            [completion = std::move(completion)](kit::JsonResult result) mutable {
                if (!completion)
                    return;
                // A failed transfer and a reply without usable details look the same to the
                // caller.
                completion(result.value ? readWatchReply(*result.value) : std::nullopt);
            })
        .detach();
}

// The continuation is appended directly, so base must end with its parameter name and "=". The
// reader copies both keys, as the arguments may be gone when the reply arrives.
void YoutubeAPIModel::fetchContinuation(const std::string& base, const std::string& continuation,
    const std::string& containerKey, const std::string& rendererKey, ListCompletion completion)
{
    fetchPage("new paging urlString =", base + queryEncoded(continuation) + "&pbj=1",
        [containerKey, rendererKey](const Json& reply) { return readContinuationPage(reply, containerKey, rendererKey); },
        std::move(completion))
        .detach();
}

kit::RequestToken YoutubeAPIModel::fetchPage(const std::string& label, const std::string& url, Reader reader,
    ListCompletion completion)
{
    KIT_LOG_INFO() << label << " " << url;
    return m_client.sendForJson(request(url),
            [reader = std::move(reader), completion = std::move(completion)](kit::JsonResult result) mutable {
                if (!completion)
                    return;
                // A failed transfer and a page the reader rejects both end in the same pair of
                // empty values, so callers need to test only the videos.
                auto page = result.value ? reader(*result.value) : std::nullopt;
                if (!page) {
                    completion(std::nullopt, std::nullopt);
                    return;
                }
                completion(std::move(page->videos), std::move(page->continuation));
            });
}

// Callers append a path without adding a slash, so a root from the constructor or the settings
// must end in "/".
std::string YoutubeAPIModel::root() const
{
    if (!m_root.empty())
        return m_root;
    return CMSConfig::settings().youtubeAPI.pageRoot.value_or(defaultRoot);
}

kit::HttpRequest YoutubeAPIModel::request(const std::string& url) const
{
    const auto& settings = CMSConfig::settings().youtubeAPI;
    return kit::HttpRequest::get(url,
        {
            { "x-youtube-client-name", settings.clientName.value_or(defaultClientName) },
            { "x-youtube-client-version", settings.clientVersion.value_or(defaultClientVersion) },
            { "accept-language", "en-us" },
            { "user-agent", userAgent },
        });
}

std::optional<YoutubeAPIModel::Page> YoutubeAPIModel::readSearchPage(const Json& reply)
{
    auto sections = at(at(at(at(reply, "response"), "contents"), "sectionListRenderer"), "contents");
    if (!sections || !sections->is_array())
        return std::nullopt;
    // Each pass overwrites itemSection, so it is null after the loop unless a match stopped it.
    // Only the first item section is read; later ones are ignored.
    const Json* itemSection = nullptr;
    for (const auto& element : *sections)
        if ((itemSection = at(element, "itemSectionRenderer")))
            break;
    auto contents = at(itemSection, "contents");
    if (!contents || !contents->is_array())
        return std::nullopt;
    auto videos = parseRendererList(*contents, "compactVideoRenderer");
    // Rejecting an empty list keeps the rule that a Page has videos, and also drops any
    // continuation that page carried.
    if (videos.empty())
        return std::nullopt;
    return Page { std::move(videos), continuationOf(itemSection) };
}

// Takes the first tab, section and item without searching further, unlike readSearchPage. A list
// placed elsewhere counts as unreadable.
std::optional<YoutubeAPIModel::Page> YoutubeAPIModel::readPlaylistPage(const Json& reply)
{
    auto browse = at(at(at(reply, "response"), "contents"), "singleColumnBrowseResultsRenderer");
    auto tab = first(at(browse, "tabs"));
    auto section = first(at(at(at(at(tab, "tabRenderer"), "content"), "sectionListRenderer"), "contents"));
    auto item = first(at(at(section, "itemSectionRenderer"), "contents"));
    auto list = at(item, "playlistVideoListRenderer");
    auto contents = at(list, "contents");
    if (!contents || !contents->is_array())
        return std::nullopt;
    auto videos = parseRendererList(*contents, "playlistVideoRenderer");
    if (videos.empty())
        return std::nullopt;
    return Page { std::move(videos), continuationOf(list) };
}

std::optional<YoutubeAPIModel::Page> YoutubeAPIModel::readContinuationPage(const Json& reply,
    const std::string& containerKey, const std::string& rendererKey)
{
    auto container = at(at(at(reply, "response"), "continuationContents"), containerKey.c_str());
    auto contents = at(container, "contents");
    if (!contents || !contents->is_array())
        return std::nullopt;
    auto videos = parseRendererList(*contents, rendererKey);
    if (videos.empty())
        return std::nullopt;
    // The container holds its continuation in the same shape as a first page, so paging can go on
    // from here.
    return Page { std::move(videos), continuationOf(container) };
}

std::optional<VideoItem> YoutubeAPIModel::readWatchReply(const Json& reply)
{
    if (!reply.is_array())
        return std::nullopt;
    // The first element with video details decides the result. If parseVideoDetails rejects it,
    // later elements are not tried.
    for (const auto& element : reply)
        if (auto details = at(at(element, "playerResponse"), "videoDetails"))
            return parseVideoDetails(*details);
    return std::nullopt;
}

// Entries without the renderer key and gone videos are skipped, and the order is kept: 20 entries
// with 2 deleted ones give 18 videos.
std::vector<VideoItem> YoutubeAPIModel::parseRendererList(const Json& items, const std::string& rendererKey)
{
    std::vector<VideoItem> videos;
    if (!items.is_array())
        return videos;
    for (const auto& item : items)
        if (auto video = parseVideoRenderer(item, rendererKey))
            videos.push_back(std::move(*video));
    return videos;
}

std::optional<VideoItem> YoutubeAPIModel::parseVideoRenderer(const Json& item, const std::string& rendererKey)
{
    auto renderer = at(item, rendererKey.c_str());
    if (!renderer || !renderer->is_object())
        return std::nullopt;
    // A missing title becomes "" and the entry is kept; only the deleted and private titles drop
    // it.
    auto title = runsText(at(renderer, "title")).value_or("");
    if (isGone(title))
        return std::nullopt;
    VideoItem video;
    video.videoTitle = title;
    if (auto id = text(at(renderer, "videoId")))
        video.videoId = *id;
    if (auto thumbnail = text(at(first(at(at(renderer, "thumbnail"), "thumbnails")), "url")))
        video.videoThumbnail = *thumbnail;
    // An entry without a length text is taken to be live; no other field is checked.
    if (auto duration = runsText(at(renderer, "lengthText")))
        video.videoDuration = *duration;
    else
        video.isLive = true;
    if (auto views = runsText(at(renderer, "viewCountText")))
        video.videoViewCount = *views;
    // The description field carries the publishing time text here.
    if (auto published = runsText(at(renderer, "publishedTimeText")))
        video.videoDescription = *published;
    return video;
}

std::optional<VideoItem> YoutubeAPIModel::parseVideoDetails(const Json& details)
{
    auto title = text(at(details, "title")).value_or("");
    if (isGone(title))
        return std::nullopt;
    VideoItem video;
    video.videoTitle = title;
    if (auto id = text(at(details, "videoId")))
        video.videoId = *id;
    if (auto thumbnail = text(at(first(at(at(details, "thumbnail"), "thumbnails")), "url")))
        video.videoThumbnail = *thumbnail;
    // The length stays a string of seconds, such as "212", whereas list entries carry the page's
    // display text. The live flag is read only when no length string exists.
    if (auto seconds = text(at(details, "lengthSeconds")))
        video.videoDuration = *seconds;
    else if (auto live = at(details, "isLiveContent"); live && live->is_boolean())
        video.isLive = live->get<bool>();
    // List entries use the page's own view text; here the count is formatted and the word is
    // added.
    if (auto views = text(at(details, "viewCount")))
        video.videoViewCount = YoutubeReplies::countText(*views) + " views";
    return video;
}
