/*
 * Feeds hand-built JSON to the highlight and news parsers and compares the records that come back.
 * The highlight tests go through parseDatasourceVideos, first for the choice of one address out of
 * a match's "fullmatch" list, then for the remaining fields. The news test goes through
 * parseNewsItems and needs the device zone and the clock set beforehand, because publish times are
 * worded relative to the present. Wrongly typed input is mixed in with good records, which must
 * come through in their original order.
 */
#include "Sports/Data/HighlightParsing.h"
#include "Sports/Data/NewsParsing.h"

#include "kit/testing/TestEnvironment.h"
#include "tests/sports_client/SportsTestSupport.h"

using sports_testing::setLocalTime;
using sports_testing::useDeviceZone;

namespace {

kit::Json entry(const std::string& type, const std::string& url) { return { { "media_type", type }, { "media_url", url } }; }

// The fixed id and team names are what VideoFields later expects as "h1" and "Reds vs Blues"; only
// the address list varies.
kit::Json highlight(kit::Json fullmatch)
{
    return { { "id", "h1" }, { "home_team", { { "name", "Reds" } } }, { "guest_team", { { "name", "Blues" } } },
        { "fullmatch", std::move(fullmatch) } };
}

// Newer ICU puts a narrow no-break space before AM/PM; compare either way.
std::string plainSpaces(std::optional<std::string> text)
{
    // An absent text becomes a visible word, so a failed comparison shows that the value was
    // missing and not empty.
    std::string result = text.value_or("<absent>");
    // One character but three bytes in UTF-8, hence the replacement by narrow.size() below. A
    // plain space never matches the search again, so the loop ends.
    const std::string narrow = "\u202F";
    for (size_t at = result.find(narrow); at != std::string::npos; at = result.find(narrow))
        result.replace(at, narrow.size(), " ");
    return result;
}

} // namespace

TEST(HighlightParsingTest, AddressChoice)
{
    struct Case {
        const char* what;
        kit::Json fullmatch;
        std::optional<std::string> expected; // none: no video
    };
    // Together the rows fix one rule. Entries are read in order and daily_motion is passed over;
    // the first address containing .mp4 or .m3u8 wins. Failing that, the last other address is
    // used, so site.example/2 beats site.example/1. If that last address is empty, the match gives
    // no video, even though an earlier entry had an address.
    const std::vector<Case> cases {
        { "daily_motion skipped even with .mp4",
            { entry("daily_motion", "https://dm.example/a.mp4"), entry("hls", "https://cdn.example/b.m3u8") },
            "https://cdn.example/b.m3u8" },
        { "first playable wins", { entry("file", "https://cdn.example/a.mp4"), entry("hls", "https://cdn.example/b.m3u8") },
            "https://cdn.example/a.mp4" },
        { "a page address alone is kept", { entry("web", "https://site.example/watch/1") },
            "https://site.example/watch/1" },
        { "the last non-playable stays", { entry("web", "https://site.example/1"), entry("web", "https://site.example/2") },
            "https://site.example/2" },
        { ".mp4 in the middle counts",
            { entry("file", "https://cdn.example/v.mp4?token=1"), entry("hls", "https://cdn.example/b.m3u8") },
            "https://cdn.example/v.mp4?token=1" },
        { "only daily_motion", { entry("daily_motion", "https://dm.example/a.mp4") }, std::nullopt },
        { "no entries", kit::Json::array(), std::nullopt },
        { "an empty last address", { entry("web", "https://site.example/1"), entry("web", "") }, std::nullopt },
    };
    for (const auto& test : cases) {
        auto videos = parseDatasourceVideos(kit::Json::array({ highlight(test.fullmatch) }));
        // Without a usable address the whole match is left out of the result; it does not appear
        // as a video with no URL.
        if (!test.expected) {
            EXPECT_TRUE(videos.empty()) << test.what;
            continue;
        }
        // Stops the test before videos[0] is read from an empty list.
        ASSERT_EQ(videos.size(), 1u) << test.what;
        EXPECT_EQ(videos[0].videoURL, test.expected) << test.what;
    }
}

TEST(HighlightParsingTest, VideoFields)
{
    kit::Json first = highlight({ entry("file", "https://cdn.example/a.mp4") });
    first["is_live_streaming"] = true;
    first["screenshot"] = "https://img.example/s.jpg";
    // Has a numeric id, a null screenshot, no teams and no live flag, so each falls back in its
    // own way.
    kit::Json second = { { "id", 42 }, { "screenshot", nullptr }, { "fullmatch", { entry("file", "x.m3u8") } } };
    // The string in the middle is skipped, which makes the second match videos[1].
    auto videos = parseDatasourceVideos({ first, "not a match", second });
    ASSERT_EQ(videos.size(), 2u);

    VideoItem expected;
    expected.videoId = "h1";
    expected.isLive = true;
    expected.videoTitle = "Reds vs Blues";
    expected.videoURL = "https://cdn.example/a.mp4";
    expected.videoThumbnail = "https://img.example/s.jpg";
    expected.videoDuration = "Highlights";
    EXPECT_EQ(videos[0], expected);

    EXPECT_EQ(videos[1].videoId, "42");
    EXPECT_FALSE(videos[1].isLive);
    // Missing team names read as empty, and only the separator remains.
    EXPECT_EQ(videos[1].videoTitle, " vs ");
    // Compared with a new VideoItem instead of a literal, so the check follows whatever default
    // the type has.
    EXPECT_EQ(videos[1].videoThumbnail, VideoItem().videoThumbnail) << "null screenshot keeps the start";
    EXPECT_TRUE(parseDatasourceVideos(kit::Json::object()).empty());
}

class NewsParsingTest : public kit::testing::AppTest { };

TEST_F(NewsParsingTest, FieldsAreMappedInOrder)
{
    // With a zero offset, 19:45+0000 stays 7:45 PM on the clock's own day and reads "Today".
    useDeviceZone(0);
    setLocalTime(*clock, 2024, 6, 1, 20, 0, 0);
    // Five entries, of which the string is dropped, so n1, 7, n3 and n4 land at indexes 0 to 3.
    kit::Json reply = { { "data",
        { { "items",
            { { { "id", "n1" }, { "title", "Derby day" }, { "html_content", "<p>Body</p>" },
                  { "publish_time", "2024-06-01T19:45:00+0000" }, { "images", { { "thumb", "https://img.example/t.jpg" } } },
                  { "content_parts", { { { "content", "First part" } }, { { "content", "ignored" } } } } },
                "not an article",
                { { "id", 7 }, { "publish_time", "2024-06-01 19:45:00" }, { "images", "none" },
                    { "content_parts", kit::Json::array() } },
                { { "id", "n3" }, { "images", { { "large", "l.jpg" } } }, { "content_parts", { "text part" } } },
                { { "id", "n4" }, { "content_parts", { { { "title", "no content" } } } } } } } } } };
    auto items = parseNewsItems(reply);
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[0].newsId, "n1");
    EXPECT_EQ(items[0].title, "Derby day");
    EXPECT_EQ(items[0].contentHtml, "<p>Body</p>");
    EXPECT_EQ(items[0].thumbnail, "https://img.example/t.jpg");
    EXPECT_EQ(items[0].newsDescription, "First part");
    EXPECT_EQ(plainSpaces(items[0].publishTime), "Today, 7:45 PM");
    EXPECT_EQ(items[0].contentDraw, std::nullopt);
    EXPECT_EQ(items[0].newsUrl, std::nullopt);
    EXPECT_FALSE(items[0].hasVideo);

    EXPECT_EQ(items[1].newsId, "7");
    EXPECT_EQ(items[1].title, "");
    // This time has no "T" and no offset, unlike the first article's, so the clock's 20:00 is
    // shown instead.
    EXPECT_EQ(plainSpaces(items[1].publishTime), "Today, 8:00 PM") << "unreadable time shows the parse time";
    // The last three articles lack both values for different reasons: images is a string, has only
    // "large", or is missing; content_parts is empty, holds a bare string, or holds an object with
    // no "content".
    for (size_t index = 1; index < items.size(); ++index) {
        EXPECT_EQ(items[index].thumbnail, std::nullopt) << index;
        EXPECT_EQ(items[index].newsDescription, std::nullopt) << index;
    }
    // No article in the reply carries a priority, so 1 comes from the parser or the record itself.
    for (const auto& item : items)
        EXPECT_EQ(item.priority, 1);
    EXPECT_TRUE(parseNewsItems({ { "data", { { "items", "none" } } } }).empty());
}
