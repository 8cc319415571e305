// The bundle's channel lists: loading, reading records, the category filter
// and the search.
#include "RadioTestSupport.h"

#include "Radio/RadioModel.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// Reduces records to their ids in list order, so a single comparison checks membership, order and
// repeats together. The search cases rely on the repeats being kept.
std::vector<std::string> ids(const std::vector<RadioItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.channelID);
    return result;
}

class ChannelListTest : public RadioTest { };

TEST_F(ChannelListTest, LoaderGivesTheArrayAndAnEmptyListForEveryBadFile)
{
    struct Row {
        const char* what;
        std::optional<std::string> contents; // none: no file
        size_t expected;
        bool printsFail;
    };
    // A "fail" line is expected just for text that is not JSON. A missing file, or valid JSON
    // whose top is not an array, gives an empty list with nothing printed.
    const Row rows[] = {
        { "missing file", std::nullopt, 0, false },
        { "invalid JSON", "[{\"objectId\": ", 0, true },
        { "object at the top", R"({"objectId": "a"})", 0, false },
        { "text at the top", R"("a")", 0, false },
        { "empty array", "[]", 0, false },
        { "two records", R"([{"objectId": "a"}, {"objectId": "b"}])", 2, false },
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new name for each row keeps one row's file from being read by another: the first row
        // asks for list0, which is not written.
        std::string name = "list" + std::to_string(index++);
        if (row.contents)
            writeList(name, *row.contents);
        // The capture wraps just the load, so the text searched below comes from the loader and
        // not from the test's own output.
        testing::internal::CaptureStdout();
        auto records = RadioModel::loadBundleJSONArray(name);
        auto printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(records.size(), row.expected);
        // Comparing the two booleans checks both ways: the message must be there for the broken
        // file and absent for the other rows.
        EXPECT_EQ(printed.find("fail") != std::string::npos, row.printsFail) << printed;
    }
}

TEST_F(ChannelListTest, RecordReadsNumbersAsTextAndPriorityFromText)
{
    // Numbers become text (42 gives "42", 98.5 gives "98.5"), the text "7" becomes the number 7,
    // and both a null link and the absent image give empty text. The channelContent key is there
    // to show that a record's content is not read.
    auto item = RadioModel::parseRadioItem(Json { { "objectId", 42 }, { "title", "Gold" }, { "frequency", 98.5 },
        { "link", nullptr }, { "priority", "7" }, { "channelContent", "ignored" } });
    EXPECT_EQ(item.channelID, "42");
    EXPECT_EQ(item.channelName, "Gold");
    EXPECT_EQ(item.frequency, "98.5");
    EXPECT_EQ(item.channelUrl, "");
    EXPECT_EQ(item.priority, 7);
    EXPECT_EQ(item.channelImageUrl, "");
    EXPECT_EQ(item.channelContent, "");
    EXPECT_EQ(item.type, "");

    // Text that is no number and an absent priority both fall back to 0. A value that is not an
    // object still gives an item, with an empty id.
    EXPECT_EQ(RadioModel::parseRadioItem(Json { { "priority", "high" } }).priority, 0);
    EXPECT_EQ(RadioModel::parseRadioItem(Json::object()).priority, 0);
    EXPECT_EQ(RadioModel::parseRadioItem(Json("not a record")).channelID, "");
}

TEST_F(ChannelListTest, FilterTable)
{
    // The five records cover isHot as true, false, null and absent, and kind as lower case,
    // capitalised and absent. They share the default priority 1, so expected lists keep the file
    // order.
    Json hotNews = channel("hotNews", "A");
    hotNews["kind"] = "news";
    hotNews["isHot"] = true;
    Json news = channel("news", "B");
    news["kind"] = "news";
    Json falseHotMusic = channel("falseHotMusic", "C");
    falseHotMusic["kind"] = "music";
    falseHotMusic["isHot"] = false;
    Json nullHotNoKind = channel("nullHotNoKind", "D");
    nullHotNoKind["isHot"] = nullptr;
    Json capitalNews = channel("capitalNews", "E");
    capitalNews["kind"] = "News";
    writeList("ukchannels", Json { hotNews, news, falseHotMusic, nullHotNoKind, capitalNews });

    struct Row {
        const char* what;
        // isFilter false makes the other three arguments irrelevant. With it on, isHotOnly is
        // decided first and drops the kind test; otherwise kind must match and isHot adds a second
        // condition.
        bool isFilter, isHotOnly, isHot;
        std::string kind;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        { "no filter keeps all", false, true, true, "news",
            { "hotNews", "news", "falseHotMusic", "nullHotNoKind", "capitalNews" } },
        { "hot only: any isHot key, kind ignored", true, true, false, "music",
            { "hotNews", "falseHotMusic", "nullHotNoKind" } },
        { "kind, exact case", true, false, false, "news", { "hotNews", "news" } },
        { "kind and hot", true, false, true, "news", { "hotNews" } },
        { "kind and hot: false counts as present", true, false, true, "music", { "falseHotMusic" } },
        { "capital kind", true, false, false, "News", { "capitalNews" } },
        { "unknown kind", true, false, false, "story", {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto items = RadioModel::getUKChannels(row.isFilter, row.isHotOnly, row.isHot, row.kind);
        // A filter that matches nothing, as for "story", still gives a list, an empty one. No list
        // at all is the answer for an empty or missing file.
        ASSERT_TRUE(items.has_value());
        EXPECT_EQ(ids(*items), row.expected);
    }
}

TEST_F(ChannelListTest, ChannelsSortHighestPriorityFirstKeepingFileOrderOnTies)
{
    // With priorities 1, 5, 1, 5 the two fives come first as b, d and the ones follow as a, c. A
    // sort that is not stable could swap the members of either pair.
    writeList("ukchannels",
        Json { channel("a", "A", 1), channel("b", "B", 5), channel("c", "C", 1), channel("d", "D", 5) });
    auto items = RadioModel::getUKChannels(false, false, false, "");
    ASSERT_TRUE(items);
    EXPECT_EQ(ids(*items), (std::vector<std::string> { "b", "d", "a", "c" }));
}

TEST_F(ChannelListTest, EmptyOrMissingUKListGivesNoList)
{
    // The first call finds no ukchannels file and the second finds an empty array; callers see the
    // same absent result for both.
    EXPECT_FALSE(RadioModel::getUKChannels(false, false, false, ""));
    writeList("ukchannels", Json::array());
    EXPECT_FALSE(RadioModel::getUKChannels(false, false, false, ""));
}

// Sets up three lists that overlap on purpose: us1 is in both the US and the UK file, so a search
// shows whether repeats survive, and pop1 has the highest priority though its list is searched
// last.
class ChannelSearchTest : public RadioTest {
protected:
    void SetUp() override
    {
        RadioTest::SetUp();
        Json byFrequency = channel("us2", "Talk", 1);
        // The title "Talk" does not contain "wnyc", so a hit on us2 for that keyword has to come
        // from the frequency.
        byFrequency["frequency"] = "WNYC 93.9";
        writeList(RadioModel::usChannelsFile, Json { channel("us1", "BBC World Service", 1), byFrequency });
        writeList("ukchannels", Json { channel("uk1", "BBC Radio 1", 1), channel("us1", "BBC World Service", 1) });
        writeList("popmusic", Json { channel("pop1", "Pop BBC Hits", 3), channel("pop2", "Jazz", 1) });
    }
};

TEST_F(ChannelSearchTest, SearchCases)
{
    struct Row {
        const char* what;
        std::string keyword;
        std::vector<std::string> expected;
    };
    // For "bbc" the matches are gathered as us1, uk1, us1, pop1. Sorting by priority lifts pop1
    // (3) to the front and leaves the three ones in gathering order.
    const std::vector<Row> rows = {
        { "small letters find capitals; higher priority first, then US, UK, pop order", "bbc",
            { "pop1", "us1", "uk1", "us1" } },
        { "a keyword with capitals finds the same", "BBC", { "pop1", "us1", "uk1", "us1" } },
        { "mixed case", "Radio 1", { "uk1" } },
        { "found only in the frequency", "wnyc", { "us2" } },
        { "no match", "classical", {} },
        { "empty keyword finds nothing", "", {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto items = RadioModel::searchChannels(row.keyword);
        ASSERT_TRUE(items.has_value());
        EXPECT_EQ(ids(*items), row.expected);
    }
}

TEST_F(ChannelSearchTest, WithoutTheUSListNothingIsSearched)
{
    // The UK and pop lists still hold "bbc" matches here, so the absent result shows that the US
    // list alone decides whether a search runs. Emptying the file and removing it are tested in
    // turn.
    writeList(RadioModel::usChannelsFile, Json::array());
    EXPECT_FALSE(RadioModel::searchChannels("bbc"));
    std::filesystem::remove(bundleRoot / (std::string(RadioModel::usChannelsFile) + ".json"));
    EXPECT_FALSE(RadioModel::searchChannels("bbc"));
}

} // namespace
