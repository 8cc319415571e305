/*
 * Answers video requests in the shapes of a data API, of site pages and of HLS playlists, all from
 * one catalogue read by load(). Requests pick videos through video(), matching() or playlist(),
 * and snippet(), renderer() or watchPage() then turn them into JSON. A video names its clip, and
 * the clip supplies length and colour. Paging keeps nothing between requests: the token carries
 * the offset, and for site pages the query too, so the same list is built again and read further
 * on. That works because the catalogue order stays the same after loading.
 */
#include "tools/sample-service/VideoSite.h"

#include "tools/sample-service/SampleMedia.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Locale.h"
#include "kit/base/NumberFormatter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using kit::Json;

namespace {

// The lambda takes an unsigned char because tolower() is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A parameter that is missing and one that is present but empty look the same to the callers.
std::string param(const VideoSite::Params& params, const char* name)
{
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// A decimal count of at most six digits, else the fallback.
size_t count(const std::string& text, size_t fallback)
{
    // The limit of six digits keeps stoul() from overflowing, and the digit test keeps it from
    // throwing on other text. Signs and spaces are refused too, so "-5" gives the fallback.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::stoul(text);
}

// The data API's page token "p<offset>"; anything else is the first page.
size_t tokenOffset(const std::string& token) { return token.size() > 1 && token[0] == 'p' ? count(token.substr(1), 0) : 0; }

// Wraps a text the way the site's pages do, as {"runs": [{"text": ...}]}, with the whole text in a
// single run.
Json runs(const std::string& text) { return { { "runs", Json::array({ { { "text", text } } }) } }; }

// Gives nullptr for a clip name that SampleMedia does not list, so each caller needs its own
// answer for that case.
const SampleMedia::Clip* clipNamed(const std::string& name)
{
    for (const auto& clip : SampleMedia::clips())
        if (clip.name == name)
            return &clip;
    return nullptr;
}

// A page writes counts as the site shows them in English: "1,359,453".
std::string pageCountText(const std::string& count)
{
    kit::NumberFormatter formatter(kit::NumberFormatter::Style::Decimal);
    formatter.setLocale(kit::Locale("en_US"));
    // Text that does not parse as a number is passed through as it stands.
    auto number = formatter.number(count);
    return number ? formatter.string(static_cast<long long>(*number)) : count;
}

// "m:ss", as the site writes a length.
std::string clockText(int seconds)
{
    // The zero keeps seconds at two digits: 65 gives "1:05". Minutes are not carried into hours,
    // so 3725 gives "62:05".
    auto rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// Drops the fraction, so a clip of 12.8 seconds counts as 12. An unknown clip counts as 0.
int clipSeconds(const VideoSite::Video& video)
{
    auto clip = clipNamed(video.clip);
    return clip ? static_cast<int>(clip->seconds) : 0;
}

std::string thumbnailURL(const VideoSite::Video& video, const std::string& base)
{
    return base + "/images/video/" + video.id + ".png";
}

std::string clipURL(const VideoSite::Video& video, const std::string& base)
{
    return base + "/media/clips/" + video.clip + ".mp4";
}

// Splits "<kind>:<key>:<offset>"; the key may not hold ':'.
bool splitContinuation(const std::string& token, std::string& kind, std::string& key, size_t& offset)
{
    // The kind ends at the first colon and the offset begins after the last, so "search:goal:20"
    // gives "search", "goal" and 20. A token with fewer than two colons is refused.
    auto first = token.find(':');
    auto last = token.rfind(':');
    if (first == std::string::npos || first == last)
        return false;
    kind = token.substr(0, first);
    key = token.substr(first + 1, last - first - 1);
    // An offset that is not a plain count becomes 0, which restarts the list at its first page.
    offset = count(token.substr(last + 1), 0);
    return true;
}

} // namespace

// An unreadable file, broken JSON and a top level that is not an object all end in the same error.
// Lists that are absent count as empty, and entries that are not objects are skipped.
std::optional<VideoSite> VideoSite::load(const std::filesystem::path& file, std::string& error)
{
    auto bytes = kit::readFile(file);
    auto document = bytes ? Json::parse(*bytes, nullptr, false) : Json();
    if (!document.is_object()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    VideoSite site;
    for (const auto& channel : document.value("channels", Json::array()))
        if (channel.is_object())
            site.m_channelTitles[channel.value("id", "")] = channel.value("title", "");
    for (const auto& entry : document.value("videos", Json::array())) {
        if (!entry.is_object())
            continue;
        // The braces fill the Video by position, so this order has to follow the order of its
        // fields.
        site.m_videos.push_back({ entry.value("id", ""), entry.value("title", ""), entry.value("channel", ""),
            entry.value("clip", ""), entry.value("views", "0"), entry.value("likes", "0"), entry.value("published", ""),
            entry.value("live", false), entry.value("hls", false) });
    }
    for (const auto& list : document.value("playlists", Json::array())) {
        if (!list.is_object())
            continue;
        auto id = list.value("id", "");
        // Titles and video lists are stored together under the same id. Code that finds an id in
        // m_playlists relies on this when it calls m_playlistTitles.at().
        site.m_playlistTitles[id] = list.value("title", "");
        site.m_playlists[id] = list.value("videos", std::vector<std::string>());
    }
    site.m_suggestions = document.value("suggestions", std::vector<std::string>());
    return site;
}

// The pointer leads into m_videos and holds only while that vector is unchanged. If an id occurs
// twice, the first entry is found.
const VideoSite::Video* VideoSite::video(const std::string& id) const
{
    for (const auto& video : m_videos)
        if (video.id == id)
            return &video;
    return nullptr;
}

// A video whose clip is unknown gets a fixed colour, so callers need no case for it.
uint32_t VideoSite::colourOf(const Video& video) const
{
    auto clip = clipNamed(video.clip);
    return clip ? clip->colour : 0x404040;
}

// The ids come in the map's own order, which is also the order that paged playlist searches go
// through.
std::vector<std::string> VideoSite::playlistIds() const
{
    std::vector<std::string> ids;
    for (const auto& [id, videos] : m_playlists)
        ids.push_back(id);
    return ids;
}

std::vector<const VideoSite::Video*> VideoSite::matching(const std::string& keyword) const
{
    // Every word of the keyword in the title or the channel's name; no
    // match at all gives the whole catalogue, so a search always shows something.
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise not be stored. Any other character
    // that is not a letter or digit also splits, so "goal-kick" gives "goal" and "kick".
    for (char c : lowered(keyword) + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::vector<const Video*> found;
    for (const auto& video : m_videos) {
        auto channel = m_channelTitles.find(video.channel);
        auto haystack = lowered(video.title + " " + (channel == m_channelTitles.end() ? "" : channel->second));
        // Words match as parts of longer ones, so "goal" finds "goalkeeper". An empty keyword
        // leaves no words, and all_of() over nothing is true, so each video matches.
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return haystack.find(w) != std::string::npos; }))
            found.push_back(&video);
    }
    if (found.empty())
        for (const auto& video : m_videos)
            found.push_back(&video);
    return found;
}

// An unknown playlist gives an empty list, the same as one without videos. Callers that must tell
// them apart check m_playlists first.
std::vector<const VideoSite::Video*> VideoSite::playlist(const std::string& id) const
{
    std::vector<const Video*> list;
    auto found = m_playlists.find(id);
    if (found == m_playlists.end())
        return list;
    // Ids that the catalogue lacks are dropped, so the result can be shorter than the stored list.
    for (const auto& videoId : found->second)
        if (auto entry = video(videoId))
            list.push_back(entry);
    return list;
}

// All three thumbnail sizes point to the same picture; only the stated width and height differ. A
// channel missing from the catalogue gets an empty title.
Json VideoSite::snippet(const Video& video, const std::string& base) const
{
    auto thumb = thumbnailURL(video, base);
    auto channel = m_channelTitles.find(video.channel);
    return {
        { "channelId", video.channel },
        { "title", video.title },
        { "description", video.title + " (" + video.published + ")" },
        { "thumbnails",
            { { "default", { { "url", thumb }, { "width", 120 }, { "height", 90 } } },
                { "medium", { { "url", thumb }, { "width", 320 }, { "height", 180 } } },
                { "high", { { "url", thumb }, { "width", 480 }, { "height", 360 } } } } },
        { "channelTitle", channel == m_channelTitles.end() ? "" : channel->second },
        { "liveBroadcastContent", video.live ? "live" : "none" },
    };
}

namespace {

// The data API's list reply around `items`, with the next page's token
// when more remain.
Json listReply(const char* kind, Json items, size_t offset, size_t total)
{
    Json reply = { { "kind", kind }, { "pageInfo", { { "totalResults", total }, { "resultsPerPage", items.size() } } } };
    // A token is given only when entries remain: with offset 5, 5 items and a total of 12 it is
    // "p10", and at offset 10 with the last 2 items there is none.
    if (offset + items.size() < total)
        reply["nextPageToken"] = "p" + std::to_string(offset + items.size());
    if (offset > 0)
        reply["prevPageToken"] = "p" + std::to_string(offset > items.size() ? offset - items.size() : 0);
    // Moved in last, because the lines above still need the size of `items`.
    reply["items"] = std::move(items);
    return reply;
}

// Cuts one page out of `all` and turns each of its entries into JSON with `make`. Entries outside
// the page are not rendered, but the total still counts them.
template <class Entry, class Make>
Json resultPage(const std::vector<Entry>& all, const VideoSite::Params& params, const char* kind, Make make)
{
    const size_t offset = tokenOffset(param(params, "pageToken"));
    // A missing or unreadable maxResults gives 5, "0" is raised to 1 and "200" is lowered to 50.
    const size_t size = std::clamp<size_t>(count(param(params, "maxResults"), 5), 1, 50);
    Json items = Json::array();
    // Both bounds are tested, so an offset past the end yields an empty page and no access outside
    // the list.
    for (size_t index = offset; index < all.size() && index < offset + size; ++index)
        items.push_back(make(all[index]));
    return listReply(kind, std::move(items), offset, all.size());
}

} // namespace

// The first matching case decides: playlists by type, then related videos, then one channel's
// videos, and last the keyword. A playlist search lists all playlists and does not look at "q".
Json VideoSite::search(const Params& params, const std::string& base) const
{
    if (param(params, "type") == "playlist") {
        std::vector<std::string> ids = playlistIds();
        return resultPage(ids, params, "youtube#searchListResponse", [&](const std::string& id) {
            auto videos = playlist(id);
            Json entry = { { "kind", "youtube#searchResult" }, { "id", { { "kind", "youtube#playlist" }, { "playlistId", id } } } };
            // A playlist borrows the snippet of its first video, picture included, and the next
            // line puts its own title over the video's. An empty playlist starts from an empty
            // object and ends up with just a title.
            entry["snippet"] = videos.empty() ? Json::object() : snippet(*videos.front(), base);
            entry["snippet"]["title"] = m_playlistTitles.at(id);
            return entry;
        });
    }
    std::vector<const Video*> found;
    if (auto related = param(params, "relatedToVideoId"); !related.empty()) {
        // Same clip first, then the rest; never the video itself.
        auto self = video(related);
        // Live videos are left out of both passes. If the related id is unknown, `self` is null,
        // so the first pass adds nothing and the second adds all the remaining videos.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& entry : m_videos)
                if (entry.id != related && !entry.live && ((self && entry.clip == self->clip) == (pass == 0)))
                    found.push_back(&entry);
    } else if (auto channel = param(params, "channelId"); !channel.empty()) {
        for (const auto& entry : m_videos)
            if (entry.channel == channel)
                found.push_back(&entry);
    } else {
        found = matching(param(params, "q"));
    }
    return resultPage(found, params, "youtube#searchListResponse", [&](const Video* entry) {
        return Json { { "kind", "youtube#searchResult" }, { "id", { { "kind", "youtube#video" }, { "videoId", entry->id } } },
            { "snippet", snippet(*entry, base) } };
    });
}

// Answers either the chart or a list of ids. With neither in the request there is nothing to look
// up, and the result is nullopt.
std::optional<Json> VideoSite::videosReply(const Params& params, const std::string& base) const
{
    const auto parts = param(params, "part");
    auto withParts = [&](const Video& entry) {
        Json item = { { "kind", "youtube#video" }, { "id", entry.id } };
        // Each part is added only if its name occurs in the "part" text, so "snippet,statistics"
        // leaves out contentDetails.
        if (parts.find("snippet") != std::string::npos)
            item["snippet"] = snippet(entry, base);
        // Lengths are written as ISO 8601 durations in seconds only: 95 seconds become "PT95S". A
        // live video reports "PT0S".
        if (parts.find("contentDetails") != std::string::npos)
            item["contentDetails"]
                = { { "duration", entry.live ? "PT0S" : "PT" + std::to_string(clipSeconds(entry)) + "S" }, { "definition", "sd" } };
        if (parts.find("statistics") != std::string::npos)
            item["statistics"] = { { "viewCount", entry.views }, { "likeCount", entry.likes }, { "dislikeCount", "0" },
                { "favoriteCount", "0" }, { "commentCount", "0" } };
        return item;
    };
    if (param(params, "chart") == "mostPopular") {
        std::vector<const Video*> chart;
        for (const auto& entry : m_videos)
            chart.push_back(&entry);
        std::stable_sort(chart.begin(), chart.end(),
            [](const Video* a, const Video* b) { return count(a->views, 0) > count(b->views, 0); });
        return resultPage(chart, params, "youtube#videoListResponse", [&](const Video* entry) { return withParts(*entry); });
    }
    auto ids = param(params, "id");
    if (ids.empty())
        return std::nullopt;
    Json items = Json::array();
    size_t start = 0;
    // Walks the comma-separated ids. For "a,b" the pieces start at 0 and 2, and the next start, 4,
    // lies past the size of 3 and ends the loop. Unknown ids are skipped, and a repeated id is
    // answered again.
    while (start <= ids.size()) {
        auto end = ids.find(',', start);
        if (end == std::string::npos)
            end = ids.size();
        if (auto entry = video(ids.substr(start, end - start)))
            items.push_back(withParts(*entry));
        start = end + 1;
    }
    return listReply("youtube#videoListResponse", std::move(items), 0, 0);
}

// An unknown playlist gives nullopt, while a known one without usable videos gives a reply with no
// items.
std::optional<Json> VideoSite::playlistItems(const Params& params, const std::string& base) const
{
    auto id = param(params, "playlistId");
    if (!m_playlists.count(id))
        return std::nullopt;
    auto videos = playlist(id);
    size_t position = 0;
    return resultPage(videos, params, "youtube#playlistItemListResponse", [&](const Video* entry) {
        auto item = snippet(*entry, base);
        item["playlistId"] = id;
        item["position"] = position++;
        // The item has an id of its own, made from playlist and video, so the video's id is
        // carried here for clients that want to look it up.
        item["resourceId"] = { { "kind", "youtube#video" }, { "videoId", entry->id } };
        return Json { { "kind", "youtube#playlistItem" }, { "id", id + "." + entry->id }, { "snippet", item } };
    });
}

// The "id" parameter is compared as a whole with one channel id and is not split at commas. An
// unknown channel gives a reply with no items, not a failure.
Json VideoSite::channels(const Params& params, const std::string& base) const
{
    Json items = Json::array();
    auto id = param(params, "id");
    if (auto found = m_channelTitles.find(id); found != m_channelTitles.end()) {
        auto picture = base + "/images/channel/" + id + ".png";
        items.push_back({ { "kind", "youtube#channel" }, { "id", id },
            { "snippet",
                { { "title", found->second }, { "description", found->second + " on the sample world" },
                    { "thumbnails", { { "default", { { "url", picture } } }, { "medium", { { "url", picture } } } } } } } });
    }
    return listReply("youtube#channelListResponse", std::move(items), 0, items.size());
}

Json VideoSite::suggestions(const std::string& keyword) const
{
    Json texts = Json::array();
    auto prefix = lowered(keyword);
    // The keyword may stand anywhere in a suggestion and case does not matter. An empty keyword is
    // found in each text, so it returns the full list.
    for (const auto& text : m_suggestions)
        if (lowered(text).find(prefix) != std::string::npos)
            texts.push_back(text);
    // The keyword goes back as it was typed, not in lower case, followed by the array of texts.
    return Json::array({ keyword, texts });
}

// Builds the entry that both search and playlist pages list; rendererPage() wraps it in the key
// that tells them apart. Here the counts and lengths are display text, unlike the raw values in
// the data API replies.
Json VideoSite::renderer(const Video& video, const std::string& base) const
{
    auto channel = m_channelTitles.find(video.channel);
    Json renderer = {
        { "videoId", video.id },
        { "title", runs(video.title) },
        { "thumbnail", { { "thumbnails", Json::array({ { { "url", thumbnailURL(video, base) }, { "width", 320 }, { "height", 180 } } }) } } },
        { "shortBylineText", runs(channel == m_channelTitles.end() ? "" : channel->second) },
        { "viewCountText", runs(pageCountText(video.views) + (video.live ? " watching" : " views")) },
        { "publishedTimeText", runs(video.published) },
    };
    // A live video has no length.
    if (!video.live)
        renderer["lengthText"] = runs(clockText(clipSeconds(video)));
    return renderer;
}

// The container of one page of renderers: {"contents": [...], "continuations"?}.
Json VideoSite::rendererPage(const std::vector<const Video*>& all, size_t offset, const std::string& kind,
    const std::string& key, const std::string& base) const
{
    // Any kind other than "search" gets the playlist key, so callers must pass one of the two
    // kinds that continuationPage() knows.
    const char* rendererKey = kind == "search" ? "compactVideoRenderer" : "playlistVideoRenderer";
    Json contents = Json::array();
    for (size_t index = offset; index < all.size() && index < offset + pageSize; ++index)
        contents.push_back({ { rendererKey, renderer(*all[index], base) } });
    Json container = { { "contents", contents } };
    // The token names the kind, the key and the next offset, which is all that continuationPage()
    // needs to build the same list again. The last page has no "continuations", and that is how a
    // client knows to stop.
    if (offset + pageSize < all.size())
        container["continuations"] = Json::array(
            { { { "nextContinuationData", { { "continuation", kind + ":" + key + ":" + std::to_string(offset + pageSize) } } } } });
    return container;
}

// Wraps the first page in the nesting that the site's search page uses. Since matching() falls
// back to the whole catalogue, a keyword without hits still fills the page.
Json VideoSite::searchPage(const std::string& keyword, const std::string& base) const
{
    auto section = rendererPage(matching(keyword), 0, "search", keyword, base);
    return { { "response",
        { { "contents",
            { { "sectionListRenderer", { { "contents", Json::array({ { { "itemSectionRenderer", section } } }) } } } } } } } };
}

std::optional<Json> VideoSite::playlistPage(const std::string& playlistId, const std::string& base) const
{
    // Checked first because playlist() returns an empty list for an unknown id, and because the
    // at() further down would throw for one.
    if (!m_playlists.count(playlistId))
        return std::nullopt;
    auto list = rendererPage(playlist(playlistId), 0, "playlist", playlistId, base);
    // Only the first page carries the playlist id; containers for later pages are returned without
    // it.
    list["playlistId"] = playlistId;
    Json item = { { "playlistVideoListRenderer", list } };
    Json section = { { "itemSectionRenderer", { { "contents", Json::array({ item }) } } } };
    Json tab = { { "tabRenderer", { { "content", { { "sectionListRenderer", { { "contents", Json::array({ section }) } } } } } } } };
    return Json { { "response",
        { { "contents", { { "singleColumnBrowseResultsRenderer", { { "tabs", Json::array({ tab }) } } } } },
            { "metadata", { { "playlistMetadataRenderer", { { "title", m_playlistTitles.at(playlistId) } } } } } } } };
}

// Rebuilds the list named in the token and returns the page at its offset, under a different outer
// key than a first page has. An offset past the end gives empty contents and no further token.
std::optional<Json> VideoSite::continuationPage(const std::string& token, const std::string& base) const
{
    std::string kind, key;
    size_t offset = 0;
    if (!splitContinuation(token, kind, key, offset))
        return std::nullopt;
    if (kind == "search")
        return Json { { "response",
            { { "continuationContents", { { "itemSectionContinuation", rendererPage(matching(key), offset, kind, key, base) } } } } } };
    // The key comes from the request, so the playlist must be checked again here. A search key
    // needs no check, since any text can be searched.
    if (kind == "playlist" && m_playlists.count(key))
        return Json { { "response",
            { { "continuationContents",
                { { "playlistVideoListContinuation", rendererPage(playlist(key), offset, kind, key, base) } } } } } };
    return std::nullopt;
}

// Describes the video and the one way to play it. The addresses are built from `base`, so they
// lead back to the service that answers the request.
std::optional<Json> VideoSite::watchPage(const std::string& id, const std::string& base) const
{
    auto entry = video(id);
    if (!entry)
        return std::nullopt;
    auto thumb = thumbnailURL(*entry, base);
    auto channel = m_channelTitles.find(entry->channel);
    Json details = {
        { "videoId", entry->id },
        { "title", entry->title },
        { "channelId", entry->channel },
        { "author", channel == m_channelTitles.end() ? "" : channel->second },
        { "viewCount", entry->views },
        { "isLiveContent", entry->live },
        { "thumbnail", { { "thumbnails", Json::array({ { { "url", thumb }, { "width", 320 }, { "height", 180 } } }) } } },
    };
    // The length is written as a text of digits, and left out for a live video, which has none.
    if (!entry->live)
        details["lengthSeconds"] = std::to_string(clipSeconds(*entry));
    const auto clip = clipURL(*entry, base);
    Json streaming = { { "expiresInSeconds", "21540" } };
    // Live is tested before hls, so a video with both flags gets the live playlist. Only a video
    // with neither flag gets direct formats, and there the audio entry points to the same file as
    // the video entry.
    if (entry->live) {
        streaming["hlsManifestUrl"] = base + "/media/live/" + entry->id + ".m3u8";
    } else if (entry->hls) {
        streaming["hlsManifestUrl"] = base + "/media/hls/" + entry->clip + ".m3u8";
    } else {
        streaming["formats"] = Json::array({ { { "itag", 18 }, { "url", clip },
            { "mimeType", "video/mp4; codecs=\"avc1.42001E, mp4a.40.2\"" }, { "width", 320 }, { "height", 180 },
            { "quality", "medium" } } });
        streaming["adaptiveFormats"] = Json::array(
            { { { "itag", 140 }, { "url", clip }, { "mimeType", "audio/mp4; codecs=\"mp4a.40.2\"" } } });
    }
    Json player = {
        { "playabilityStatus", { { "status", "OK" }, { "playableInEmbed", true } } },
        { "videoDetails", details },
        { "streamingData", streaming },
    };
    // The page is an array of two objects, and the player data sits in the second.
    return Json::array({ { { "page", "watch" } }, { { "playerResponse", player } } });
}

namespace {

// Writes the lines that ended and live playlists share. Callers round the target duration up,
// because no segment may last longer than HLS is told here.
std::string playlistHead(int targetSeconds, long long sequence)
{
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(targetSeconds)
        + "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(sequence) + "\n";
}

// One segment: the whole clip as MPEG-TS.
std::string segment(const SampleMedia::Clip& clip, const std::string& path)
{
    return "#EXTINF:" + std::to_string(clip.seconds) + ",\n" + path + "\n";
}

} // namespace

std::optional<std::string> VideoSite::hlsPlaylist(const std::string& clipName) const
{
    auto clip = clipNamed(clipName);
    if (!clip)
        return std::nullopt;
    // The single segment and the end mark tell a player that the list is complete, so it does not
    // ask for it again. The path has no host and is resolved against the playlist's own address.
    return playlistHead(static_cast<int>(std::ceil(clip->seconds)), 0) + segment(*clip, "/media/hls/" + clip->name + ".ts")
        + "#EXT-X-ENDLIST\n";
}

// Gives nullptr for an unknown id, for a video that is not live and for one whose clip is unknown,
// so livePlaylist() needs just one test.
const SampleMedia::Clip* VideoSite::liveClip(const std::string& id) const
{
    auto entry = video(id);
    return entry && entry->live ? clipNamed(entry->clip) : nullptr;
}

std::optional<std::string> VideoSite::livePlaylist(const std::string& id, double seconds) const
{
    auto clip = liveClip(id);
    if (!clip)
        return std::nullopt;
    // Counts how many whole clips fit into the elapsed time: with a clip of 10 seconds, 25 seconds
    // give sequence 2. Negative times count as 0, so the number does not drop below zero.
    const auto sequence = static_cast<long long>(std::floor(std::max(0.0, seconds) / clip->seconds));
    auto text = playlistHead(static_cast<int>(std::ceil(clip->seconds)), sequence);
    // Lists three segments in a row, in the example 2, 3 and 4. There is no end mark, so a player
    // loads the list again, and the growing sequence number tells it which segments it already
    // has.
    for (long long number = sequence; number < sequence + 3; ++number)
        text += segment(*clip, "/media/live/" + id + "/" + std::to_string(number) + ".ts");
    return text;
}
