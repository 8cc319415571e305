// The list parsers over snapshots as the database client hands them over:
// order, filters and what becomes of malformed records.
#include "Core/CMSConfig.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ReversedSnapshotChildren.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using kit::DataSnapshot;
using kit::Json;

class ListParserTest : public kit::testing::AppTest { };

// Runs one parser over a value wrapped in a snapshot and returns what its completion received.
// Item appears only in the result type, so callers must name it. The result is empty if the
// completion never ran, which is why tests assert on it before dereferencing.
template <class Item, class Parse>
std::optional<std::vector<Item>> parse(Parse parser, const Json& value)
{
    std::optional<std::vector<Item>> result;
    int calls = 0;
    // The callback refers to local variables, so the parser has to call it before returning. The
    // count is checked straight afterwards and catches both a missing and a repeated call.
    parser(DataSnapshot("list", value), [&](std::vector<Item> items) {
        result = std::move(items);
        ++calls;
    });
    EXPECT_EQ(calls, 1) << "the completion runs exactly once";
    return result;
}

// The priority is passed as Json, not as a number, so tests can supply text, fractions and values
// beyond the signed range.
Json radio(const std::string& id, Json priority)
{
    return { { "frequency", "101.1" }, { "objectId", id }, { "title", "Radio " + id }, { "link", "http://r/" + id },
        { "priority", priority }, { "image", "http://i/" + id } };
}

// Channel records use other keys than radio records (channelID and channelName instead of objectId
// and title), yet both are parsed into RadioItem.
Json channel(const std::string& id, long long priority)
{
    return { { "frequency", "" }, { "channelID", id }, { "channelName", "Sound " + id },
        { "channelUrl", "http://s/" + id }, { "priority", priority }, { "channelImageUrl", "" } };
}

Json videoRecord(const std::string& id, long long priority)
{
    return { { "priority", priority }, { "videoId", id }, { "videoTitle", "Title " + id }, { "channelID", "ch" },
        { "videoDescription", "" }, { "isLive", false }, { "isShowVideoAd", true } };
}

std::vector<std::string> channelIds(const std::vector<RadioItem>& items)
{
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item.channelID);
    return ids;
}

TEST_F(ListParserTest, ReversedSnapshotChildrenPutsTheLastChildFirst)
{
    // The key "10" sorts ahead of the letters, so database order is 10, a, b, c and the reversed
    // list ends with "10".
    const DataSnapshot node("n", Json { { "b", 2 }, { "a", 1 }, { "10", 10 }, { "c", 3 } });
    std::vector<std::string> keys;
    for (const auto& child : reversedSnapshotChildren(node))
        keys.push_back(child.key());
    EXPECT_EQ(keys, (std::vector<std::string> { "c", "b", "a", "10" })) << "database key order, reversed";
    // A null node and a plain text value have no children, so both give an empty list.
    EXPECT_TRUE(reversedSnapshotChildren(DataSnapshot("n", Json())).empty());
    EXPECT_TRUE(reversedSnapshotChildren(DataSnapshot("n", "leaf")).empty());
}

TEST_F(ListParserTest, RadioListSortsByPriorityHighestFirstAndKeepsTiesInDatabaseOrder)
{
    const Json node = { { "a", radio("a", 2) }, { "b", radio("b", 5) }, { "c", radio("c", 2) }, { "d", radio("d", 0) } };
    auto items = parse<RadioItem>(FirebaseDBModel::parseRadioList, node);
    ASSERT_TRUE(items);
    // b leads with 5; a and c tie at 2 and stay in key order; d has priority 0 and is dropped.
    // Reading the children in reverse would put c before a, so this list must not share the
    // reversed order of the video and news lists.
    EXPECT_EQ(channelIds(*items), (std::vector<std::string> { "b", "a", "c" }));
    // Compares the whole item, so a field filled from the wrong key is noticed. objectId becomes
    // the channel ID, and the fields the record has no value for stay empty.
    EXPECT_EQ((*items)[0], (RadioItem { "b", "Radio b", "http://r/b", "http://i/b", "", 5, "101.1", "" }));

    EXPECT_EQ(parse<RadioItem>(FirebaseDBModel::parseRadioList, Json()), std::vector<RadioItem>());
}

TEST_F(ListParserTest, ChannelWithoutNameIsListedAsAnEmptyChannelOfPriorityOne)
{
    const Json node = { { "a", channel("a", 3) }, { "b", { { "channelID", "ignored" } } }, { "c", channel("c", 7) } };
    auto items = parse<RadioItem>(FirebaseDBModel::parseChannelList, node);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    // Record b has no channelName, so even its channelID is ignored and a default item takes its
    // place. The default priority of 1 passes the filter and sorts it after 7 and 3.
    EXPECT_EQ(channelIds(*items), (std::vector<std::string> { "c", "a", "" }));
    EXPECT_EQ((*items)[2], RadioItem()) << "every default, priority 1";
    EXPECT_EQ((*items)[2].priority, 1);
}

TEST_F(ListParserTest, MalformedRecordsAreLeftOutOfTheirLists)
{
    // A priority given as text is not converted: "5" makes the whole record malformed.
    Json textPriority = radio("t", "5");
    Json missingImage = radio("m", 4);
    missingImage.erase("image");
    const Json radios = { { "a", radio("a", 1) }, { "b", textPriority }, { "c", missingImage }, { "d", "not a record" },
        { "e", Json::array({ 1, 2 }) }, { "f", radio("f", 2.0) } };
    auto radioItems = parse<RadioItem>(FirebaseDBModel::parseRadioList, radios);
    ASSERT_TRUE(radioItems);
    // Of six records only a and f survive. The text priority, the missing image, the plain text
    // and the array are each left out without stopping the rest, and f with 2 sorts before a with
    // 1.
    EXPECT_EQ(channelIds(*radioItems), (std::vector<std::string> { "f", "a" })) << "2.0 reads as the whole number 2";

    Json wrongName = channel("w", 3);
    // A name of the wrong type is treated differently from a missing one: the record is dropped
    // here, whereas a missing name yields a default channel.
    wrongName["channelName"] = 12;
    const Json channels = { { "a", channel("a", 1) }, { "b", wrongName }, { "c", nullptr } };
    auto channelItems = parse<RadioItem>(FirebaseDBModel::parseChannelList, channels);
    ASSERT_TRUE(channelItems);
    EXPECT_EQ(channelIds(*channelItems), (std::vector<std::string> { "a" }));

    Json liveAsText = videoRecord("l", 2);
    liveAsText["isLive"] = "yes";
    Json noTitle = videoRecord("n", 2);
    noTitle.erase("videoTitle");
    const Json videos = { { "a", videoRecord("a", 1) }, { "b", liveAsText }, { "c", noTitle }, { "d", 42 } };
    auto videoItems = parse<VideoItem>(FirebaseDBModel::parseVideoList, videos);
    ASSERT_TRUE(videoItems);
    // The text in isLive, the missing title and the bare number each cost only their own record.
    ASSERT_EQ(videoItems->size(), 1u);
    EXPECT_EQ((*videoItems)[0].videoId, "a");

    Json newsWithoutTags = { { "priority", 1 }, { "news_id", "x" } };
    // The first article has a valid priority but lacks other required fields; the second has a
    // priority that is not a number. Neither may appear as a half-filled item.
    const Json news = { { "a", newsWithoutTags }, { "b", { { "priority", "high" } } } };
    EXPECT_EQ(parse<NewsItem>(FirebaseDBModel::parseNewsList, news), std::vector<NewsItem>());
}

TEST_F(ListParserTest, VideoRecordFieldsAndStreams)
{
    Json record = videoRecord("v", 3);
    record["type"] = "youtube";
    record["thumbnailMid"] = "mid.jpg";
    record["videoThumbnail"] = "full.jpg";
    record["videoURL"] = "http://direct";
    record["videoURLs"] = Json::array({
        { { "title", "HD" }, { "url", "http://hd" }, { "priority", 2 } },
        { { "title", "off" }, { "url", "http://off" }, { "priority", 0 } },
        { { "title", "no url" }, { "priority", 1 } },
        { { "title", "SD" }, { "url", "http://sd" }, { "priority", 1 } },
    });
    auto item = FirebaseDBModel::parseVideoItem(record);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->videoType, "youtube") << "only the list reader marks items \"firebase\"";
    // When both thumbnails are present, thumbnailMid is preferred over videoThumbnail.
    EXPECT_EQ(item->videoThumbnail, "mid.jpg");
    EXPECT_TRUE(item->isShowVideoAd);
    EXPECT_EQ(item->videoDuration, "");
    EXPECT_EQ(item->videoURL, std::nullopt) << "the stream list wins over the single address";
    // Four streams go in and two come out: "off" has priority 0 and "no url" has no address. HD
    // and SD remain.
    ASSERT_EQ(item->videoUrls.size(), 2u);
    EXPECT_EQ(item->videoUrls[0], (VideoURLItem { "HD", "http://hd", 2 }));
    EXPECT_EQ(item->videoUrls[1].title, "SD");

    // Removing the preferred keys shows the fallbacks: the single address is used once there is no
    // stream list, and the full thumbnail once there is no middle one.
    record.erase("videoURLs");
    record.erase("thumbnailMid");
    record["type"] = 7;
    item = FirebaseDBModel::parseVideoItem(record);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->videoURL, "http://direct");
    EXPECT_EQ(item->videoThumbnail, "full.jpg");
    EXPECT_EQ(item->videoType, std::nullopt) << "a type that is not text is absent";

    // A record with priority 0 needs no other field. It parses to an item of defaults, while a
    // record with a positive priority and no title is left out of the list.
    const auto hidden = FirebaseDBModel::parseVideoItem({ { "priority", 0 } });
    ASSERT_TRUE(hidden);
    VideoItem onlyPriority;
    onlyPriority.priority = 0;
    EXPECT_EQ(*hidden, onlyPriority);
}

TEST_F(ListParserTest, NewsRecordFields)
{
    clock->set(1709634030.0); // 2024-03-05 10:20:30 UTC
    Json record = { { "priority", 2 }, { "news_id", "n1" }, { "title", "T" }, { "news_description", "D" },
        { "content_draw", "" }, { "content_html", "<p/>" }, { "video_url", "" }, { "thumbnail", "t.jpg" },
        { "tags", "" }, { "news_url", "http://n" }, { "publish_time", "" }, { "is_hot_news", true } };
    auto item = FirebaseDBModel::parseNewsItem(record);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->publishTime, "") << "an empty publish time stays empty";
    // hasVideo is derived from video_url: an empty address gives false, and a non-empty one gives
    // true further down.
    EXPECT_FALSE(item->hasVideo);
    EXPECT_TRUE(item->isHotNews);
    EXPECT_EQ(item->newsId, "n1");

    record["video_url"] = "http://v";
    // This is exactly one hour before the clock set above and on the same day, so the text reads
    // "Today" with the time instead of a date.
    record["publish_time"] = "2024-03-05T09:20:30+0000";
    item = FirebaseDBModel::parseNewsItem(record);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->hasVideo);
    EXPECT_EQ(item->publishTime, "Today, 9:20\u202FAM") << "the locale puts a narrow space before AM";

    record.erase("publish_time");
    // Without the key the publish time is absent, which differs from the empty text that an empty
    // value gives.
    EXPECT_EQ(FirebaseDBModel::parseNewsItem(record)->publishTime, std::nullopt);

    // Without a priority the title is not read either, so the item equals a default one. A
    // priority of -1 is kept, but the remaining fields are again left at their defaults.
    EXPECT_EQ(FirebaseDBModel::parseNewsItem({ { "title", "no priority" } }), NewsItem()) << "every default";
    NewsItem onlyPriority;
    onlyPriority.priority = -1;
    EXPECT_EQ(FirebaseDBModel::parseNewsItem({ { "priority", -1 } }), onlyPriority);
}

TEST_F(ListParserTest, SectionItemsAndStringLists)
{
    const Json sections = Json::array({ { { "title", "B" }, { "priority", 2 } }, { { "title", "off" }, { "priority", 0 } },
        { { "title", "A" }, { "priority", 1 } } });
    auto items = parse<PlaylistItem>(FirebaseDBModel::parseSectionItems, sections);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    // Sections sort with the lowest priority first, the opposite of the radio list: A with 1
    // precedes B with 2, and "off" with 0 is dropped.
    EXPECT_EQ((*items)[0].title, "A");
    EXPECT_EQ((*items)[1].title, "B");
    EXPECT_EQ(parse<PlaylistItem>(FirebaseDBModel::parseSectionItems, Json()), std::vector<PlaylistItem>())
        << "an empty node still answers";

    // The number 3 is skipped without ending the list. An object in place of an array gives an
    // empty list, not its values.
    EXPECT_EQ(parse<std::string>(FirebaseDBModel::parseStringList, Json::array({ "goal", 3, "derby" })),
        (std::vector<std::string> { "goal", "derby" }));
    EXPECT_EQ(parse<std::string>(FirebaseDBModel::parseStringList, Json()), std::vector<std::string>());
    EXPECT_EQ(parse<std::string>(FirebaseDBModel::parseStringList, Json { { "a", "b" } }), std::vector<std::string>());

    // The starting text differs from the expected object, so the comparison fails if the callback
    // never runs.
    kit::Json seen = "unset";
    FirebaseDBModel::readSnapshotValue(DataSnapshot("s", Json { { "k", 1 } }), [&](const Json& value) { seen = value; });
    EXPECT_EQ(seen, (Json { { "k", 1 } }));
}

TEST_F(ListParserTest, PrioritiesBeyondTheSignedRangeReadAsTheLargestInBothReaders)
{
    // The database may hand over any whole number; the record readers and
    // the section items read it alike, clamped, so the record is kept.
    const struct {
        // Names the row in failure messages, as all rows share the same checks.
        const char* what;
        Json priority;
    } rows[] = {
        { "just above the signed range", Json(9223372036854775808ull) },
        { "the largest unsigned", Json(18446744073709551615ull) },
        { "beyond any integer", Json(1e300) },
    };
    for (const auto& row : rows) {
        auto radios = parse<RadioItem>(FirebaseDBModel::parseRadioList, Json { { "r", radio("r", row.priority) } });
        ASSERT_TRUE(radios) << row.what;
        ASSERT_EQ(radios->size(), 1u) << row.what << ": the radio is kept";
        // The first row is 2^63, one more than a long long can hold. A plain conversion would
        // typically wrap it to a negative number, and the largest unsigned value to -1, so the
        // priority filter would drop the record instead of listing it first. Converting 1e300
        // directly would be undefined.
        EXPECT_EQ((*radios)[0].priority, std::numeric_limits<long long>::max()) << row.what;
        auto sections = parse<PlaylistItem>(FirebaseDBModel::parseSectionItems,
            Json::array({ { { "title", "S" }, { "priority", row.priority } } }));
        ASSERT_TRUE(sections) << row.what;
        ASSERT_EQ(sections->size(), 1u) << row.what << ": the section is kept";
        EXPECT_EQ((*sections)[0].priority, std::numeric_limits<long long>::max()) << row.what;
    }
}

} // namespace
