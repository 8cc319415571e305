/*
 * Turns database snapshots into lists of records and writes activity records. The two load calls
 * go through queryLimitedLast, which hands the snapshot to a list parser; that one runs a record
 * parser on each child and gives the kept items to the completion. The record parsers share
 * RecordReader, which gathers failures in one flag, so they can read key after key and check once.
 * They tell two outcomes apart, nullopt for a malformed record and a priority of 0 or below for
 * one to skip, and the list parsers drop both.
 */
#include "Core/FirebaseDBModel.h"

#include "Core/Utils.h"

#include "Core/CMSConfig.h"
#include "Core/DeviceIdentity.h"
#include "Core/ReversedSnapshotChildren.h"
#include "Core/SectionItems.h"
#include "kit/base/Date.h"
#include "kit/base/DateFormatter.h"
#include "kit/cloud/Database.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Reads the keys of one record; the first required key that is missing or
// of the wrong kind marks the whole record as malformed.
class RecordReader {
public:
    explicit RecordReader(const kit::Json& record) : m_record(record) { }

    bool isMalformed() const { return m_malformed; }

    bool has(const char* key) const { return m_record.is_object() && m_record.contains(key); }

    std::string requiredText(const char* key)
    {
        // A failed read still returns a value, so the parser can go on. The flag is never cleared,
        // so one check after the last read covers every required key.
        auto text = kit::jsonString(m_record, key);
        if (!text)
            m_malformed = true;
        return text.value_or("");
    }

    bool requiredBool(const char* key)
    {
        auto value = kit::jsonBool(m_record, key);
        if (!value)
            m_malformed = true;
        return value.value_or(false);
    }

    long long requiredInteger(const char* key)
    {
        auto value = integer(key);
        if (!value)
            m_malformed = true;
        return value.value_or(0);
    }

    std::optional<std::string> optionalText(const char* key) const { return kit::jsonString(m_record, key); }

    // Whole numbers; a fractional one is cut toward zero and clamped, as the
    // database may hand back 2 as 2.0.
    std::optional<long long> integer(const char* key) const
    {
        // Tried first because a double holds every whole number only up to 2^53; larger ones could
        // lose digits on the floating route below.
        if (auto whole = kit::jsonInteger(m_record, key))
            return whole;
        auto number = kit::jsonNumber(m_record, key);
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        // Cuts 2.9 to 2 and -2.9 to -2.
        double value = std::trunc(*number);
        // The limits are tested before the cast, since converting a double outside the range of
        // long long is undefined. The largest long long rounds up to 2^63 as a double, which no
        // longer fits, hence >= and not >.
        if (value <= static_cast<double>(std::numeric_limits<long long>::min()))
            return std::numeric_limits<long long>::min();
        if (value >= static_cast<double>(std::numeric_limits<long long>::max()))
            return std::numeric_limits<long long>::max();
        return static_cast<long long>(value);
    }

private:
    const kit::Json& m_record;
    bool m_malformed = false;
};

// Keeps the order in which the reversed children arrive. Children with priority 3, priority 0, a
// malformed record and priority 1 give two items, 3 and then 1.
template <class Item, class Parser>
std::vector<Item> parseNewestFirst(const kit::DataSnapshot& snapshot, Parser parse)
{
    std::vector<Item> items;
    if (!snapshot.exists())
        return items;
    for (const auto& child : reversedSnapshotChildren(snapshot)) {
        auto item = parse(child.value());
        if (item && item->priority > 0)
            items.push_back(std::move(*item));
    }
    return items;
}

template <class Parser>
std::vector<RadioItem> parseChildItems(const kit::DataSnapshot& snapshot, Parser parse)
{
    std::vector<RadioItem> items;
    for (const auto& child : snapshot.children()) {
        auto item = parse(child.value());
        if (item && item->priority > 0)
            items.push_back(std::move(*item));
    }
    // Stable, so priorities 2, 5, 2 become 5 followed by the two 2s in the order the children
    // came.
    std::stable_sort(items.begin(), items.end(),
        [](const RadioItem& a, const RadioItem& b) { return a.priority > b.priority; });
    return items;
}

// A list read's completion until the read answers or the caller cancels.
template <class Item>
class ListRead final : public kit::Cancellable {
public:
    explicit ListRead(FirebaseDBModel::ListCompletion<Item> completion)
        : m_completion(std::move(completion))
    {
    }
    // Also frees whatever the completion captured. A later take() then returns an empty callback,
    // and the answer is ignored.
    void cancel() override { m_completion = nullptr; }
    // The completion, once; empty after a cancel.
    FirebaseDBModel::ListCompletion<Item> take() { return std::exchange(m_completion, nullptr); }

private:
    FirebaseDBModel::ListCompletion<Item> m_completion;
};

template <class Item>
kit::RequestToken queryLimitedLast(const std::string& path, unsigned count, FirebaseDBModel::ListCompletion<Item> completion,
    void (*parse)(const kit::DataSnapshot&, FirebaseDBModel::ListCompletion<Item>))
{
    // Shared by both callbacks and the returned token. The callbacks keep it alive until the
    // answer, and the token reaches the same slot, so a cancel empties what they would take.
    auto read = std::make_shared<ListRead<Item>>(std::move(completion));
    // The read answers exactly once: with the snapshot, or with a refusal.
    kit::Database::database().reference().child(path).queryLimitedToLast(count).observeSingleEvent(
        kit::DataEventType::value,
        [read, parse](const kit::DataSnapshot& snapshot) {
            // An empty slot skips the parsing as well, not just the completion.
            if (auto completion = read->take())
                parse(snapshot, std::move(completion));
        },
        [read](const kit::DatabaseError&) {
            if (auto completion = read->take())
                completion({});
        });
    return kit::RequestToken(read);
}

} // namespace

void FirebaseDBModel::readSnapshotValue(const kit::DataSnapshot& snapshot,
    const std::function<void(const kit::Json&)>& handler)
{
    handler(snapshot.value());
}

void FirebaseDBModel::parseVideoList(const kit::DataSnapshot& snapshot, ListCompletion<VideoItem> completion)
{
    auto items = parseNewestFirst<VideoItem>(snapshot, parseVideoItem);
    // Replaces whatever parseVideoItem took from the record's "type", so this must run after the
    // parsing.
    for (auto& item : items)
        item.videoType = "firebase";
    completion(std::move(items));
}

void FirebaseDBModel::parseNewsList(const kit::DataSnapshot& snapshot, ListCompletion<NewsItem> completion)
{
    completion(parseNewestFirst<NewsItem>(snapshot, parseNewsItem));
}

// The leading :: in the body selects the free function of the same name. Without it the name would
// resolve to this method, which takes two arguments.
void FirebaseDBModel::parseSectionItems(const kit::DataSnapshot& snapshot,
    ListCompletion<PlaylistItem> completion)
{
    // An empty node still answers, so the settings screen's overlay goes away.
    completion(::parseSectionItems(snapshot.value()));
}

void FirebaseDBModel::parseStringList(const kit::DataSnapshot& snapshot,
    ListCompletion<std::string> completion)
{
    std::vector<std::string> texts;
    // A value that is not an array, null included, leaves the list empty, and the completion still
    // runs.
    if (snapshot.value().is_array()) {
        for (const auto& element : snapshot.value())
            if (element.is_string())
                texts.push_back(element.get<std::string>());
    }
    completion(std::move(texts));
}

void FirebaseDBModel::parseRadioList(const kit::DataSnapshot& snapshot, ListCompletion<RadioItem> completion)
{
    completion(parseChildItems(snapshot, parseRadioItem));
}

void FirebaseDBModel::parseChannelList(const kit::DataSnapshot& snapshot,
    ListCompletion<RadioItem> completion)
{
    completion(parseChildItems(snapshot, parseChannelItem));
}

// The count limits the children read, not the items returned, because filtering comes afterwards.
// With a count of 20, three children at priority 0 and the rest well formed, 17 items arrive.
kit::RequestToken FirebaseDBModel::loadNewsList(const std::string& path, unsigned count, ListCompletion<NewsItem> completion)
{
    return queryLimitedLast<NewsItem>(path, count, std::move(completion), parseNewsList);
}

kit::RequestToken FirebaseDBModel::loadVideoList(const std::string& path, unsigned count, ListCompletion<VideoItem> completion)
{
    return queryLimitedLast<VideoItem>(path, count, std::move(completion), parseVideoList);
}

void FirebaseDBModel::addUserActivity(const std::string& type, const std::string& note)
{
    const auto& path = CMSConfig::settings().firebasePaths.userActivities;
    if (!path)
        return;
    auto& identity = DeviceIdentity::shared();
    // Building the record has a side effect: resolvedCountryCode() stores its fallback, so the
    // first activity can settle the country code for later ones.
    kit::Json record = {
        { "addedDate", Utils::currentTimeString() },
        { "deviceID", identity.currentDeviceID },
        { "deviceName", identity.currentDeviceName },
        { "countryCode", identity.resolvedCountryCode() },
        { "type", type },
        { "note", note },
    };
    // Each call gets a key of its own, so records are added next to each other and none is
    // overwritten.
    kit::Database::database().reference().child(*path).childByAutoId().setValue(std::move(record));
}

// Fills the same RadioItem as parseChannelItem but from other keys, such as "objectId", "title"
// and "link". All six are read before the check, so a missing "image" rejects the record whatever
// its priority.
std::optional<RadioItem> FirebaseDBModel::parseRadioItem(const kit::Json& record)
{
    RecordReader reader(record);
    RadioItem item;
    item.frequency = reader.requiredText("frequency");
    item.channelID = reader.requiredText("objectId");
    item.channelName = reader.requiredText("title");
    item.channelUrl = reader.requiredText("link");
    item.priority = reader.requiredInteger("priority");
    item.channelImageUrl = reader.requiredText("image");
    if (reader.isMalformed())
        return std::nullopt;
    return item;
}

std::optional<RadioItem> FirebaseDBModel::parseChannelItem(const kit::Json& record)
{
    RecordReader reader(record);
    // Tested apart from has(), which is false for a non-object too. A value that is no object is
    // malformed, while an object without "channelName" yields a default item.
    if (!record.is_object())
        return std::nullopt;
    RadioItem item;
    if (!reader.has("channelName"))
        return item;
    item.frequency = reader.requiredText("frequency");
    item.channelID = reader.requiredText("channelID");
    item.channelName = reader.requiredText("channelName");
    item.channelUrl = reader.requiredText("channelUrl");
    item.priority = reader.requiredInteger("priority");
    item.channelImageUrl = reader.requiredText("channelImageUrl");
    if (reader.isMalformed())
        return std::nullopt;
    return item;
}

std::optional<VideoItem> FirebaseDBModel::parseVideoItem(const kit::Json& record)
{
    RecordReader reader(record);
    VideoItem item;
    // Priority is judged before the other keys, so a record that is switched off needs nothing
    // else: {"priority": 0} gives an item, while {"priority": 1} alone is malformed.
    item.priority = reader.requiredInteger("priority");
    if (reader.isMalformed())
        return std::nullopt;
    if (item.priority <= 0)
        return item;

    item.videoId = reader.requiredText("videoId");
    item.videoTitle = reader.requiredText("videoTitle");
    item.channelID = reader.requiredText("channelID");
    item.videoType = reader.optionalText("type");
    item.videoDescription = reader.requiredText("videoDescription");
    // "thumbnailMid" wins over "videoThumbnail". A record with neither is still accepted, with its
    // thumbnail left at the default.
    if (auto thumbnail = reader.optionalText("thumbnailMid"))
        item.videoThumbnail = std::move(thumbnail);
    else if (auto fallback = reader.optionalText("videoThumbnail"))
        item.videoThumbnail = std::move(fallback);
    item.isLive = reader.requiredBool("isLive");
    item.isShowVideoAd = reader.requiredBool("isShowVideoAd");
    item.videoDuration = "";
    // An array, even an empty one, fills videoUrls and leaves "videoURL" unread; any other value
    // falls back to the single address. The contains() test must come first, because [] on a const
    // record cannot add a missing key.
    if (record.contains("videoURLs") && record["videoURLs"].is_array())
        item.videoUrls = parseVideoURLs(record["videoURLs"]);
    else
        item.videoURL = reader.optionalText("videoURL");
    if (reader.isMalformed())
        return std::nullopt;
    return item;
}

std::vector<VideoURLItem> FirebaseDBModel::parseVideoURLs(const kit::Json& array)
{
    std::vector<VideoURLItem> streams;
    if (!array.is_array())
        return streams;
    for (const auto& element : array) {
        // A fresh reader for each element, so a malformed stream is dropped alone and rejects
        // neither its neighbours nor the video that holds them.
        RecordReader reader(element);
        VideoURLItem stream;
        stream.title = reader.requiredText("title");
        stream.url = reader.requiredText("url");
        stream.priority = reader.requiredInteger("priority");
        if (!reader.isMalformed() && stream.priority > 0)
            streams.push_back(std::move(stream));
    }
    return streams;
}

std::optional<NewsItem> FirebaseDBModel::parseNewsItem(const kit::Json& record)
{
    RecordReader reader(record);
    if (!record.is_object())
        return std::nullopt;
    NewsItem item;
    // An absent priority gives the default item, whereas one that is present but of the wrong kind
    // makes the record malformed.
    if (!reader.has("priority"))
        return item;
    item.priority = reader.requiredInteger("priority");
    if (reader.isMalformed())
        return std::nullopt;
    if (item.priority <= 0)
        return item;

    // From here on the keys are required, so an article without a video needs an empty
    // "video_url", not a missing one.
    item.newsId = reader.requiredText("news_id");
    item.title = reader.requiredText("title");
    item.newsDescription = reader.requiredText("news_description");
    item.contentDraw = reader.requiredText("content_draw");
    item.contentHtml = reader.requiredText("content_html");
    item.videoUrl = reader.requiredText("video_url");
    item.thumbnail = reader.requiredText("thumbnail");
    item.tags = reader.requiredText("tags");
    item.newsUrl = reader.requiredText("news_url");
    // Optional: without the key publishTime keeps its default, and an empty text stays empty
    // without going through the date conversion.
    if (auto published = reader.optionalText("publish_time"))
        item.publishTime = published->empty() ? std::string() : Utils::relativeDateText(*published);
    item.isHotNews = reader.requiredBool("is_hot_news");
    // Must follow the assignment of videoUrl above, which makes the dereference valid even when
    // the key was missing, as requiredText then gives an empty text.
    item.hasVideo = !item.videoUrl->empty();
    if (reader.isMalformed())
        return std::nullopt;
    return item;
}
