// Favourite channels and listening history in the store.
#include "RadioTestSupport.h"

#include "Core/RadioFavouriteModel.h"
#include "Radio/RadioModel.h"

#include "kit/base/Checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

namespace Store = RadioFavouriteModel;

// Gives each text field a non-empty value built from the id, so a field lost or swapped on the way
// through the store shows up when it is read back.
RadioItem item(const std::string& id, long long priority = 1)
{
    RadioItem channel;
    channel.channelID = id;
    channel.channelName = "Name " + id;
    channel.channelUrl = "http://stream/" + id;
    channel.channelImageUrl = "http://img/" + id;
    channel.channelContent = "content " + id;
    channel.frequency = "FM " + id;
    channel.type = "radio";
    channel.priority = priority;
    return channel;
}

// An absent list and an empty one both come out as no ids, so a test about a refused fetch has to
// check the optional itself.
std::vector<std::string> storedIds(const std::optional<std::vector<RadioItem>>& items)
{
    std::vector<std::string> result;
    for (const auto& each : items.value_or(std::vector<RadioItem>()))
        result.push_back(each.channelID);
    return result;
}

class FavouriteTest : public RadioTest {
protected:
    // A row written the way an older version did, one per like.
    void insertRawFavourite(const RadioItem& channel)
    {
        // Goes round addFavourite, which keeps one row per channel, so that a test can have
        // several rows with the same id.
        auto row = context().insert(Store::radioFavourite);
        RadioModel::setRecordValues(*row, channel);
        row->setValue("updateTime", kit::Date::now());
        // save() gives a value that tests true when the save is refused, so false means the row
        // was written.
        ASSERT_FALSE(context().save());
    }
    // Gives no time when the fetch is refused or the channel has no row. Reading the front row is
    // enough because addHistory keeps one row per channel.
    std::optional<kit::Date> historyTime(const std::string& id)
    {
        auto rows = context().fetch(
            kit::FetchRequest(Store::history).where(kit::Predicate::equal("channelID", id)));
        if (!rows || rows->empty())
            return std::nullopt;
        return rows->front()->date("updateTime");
    }
};

TEST_F(FavouriteTest, LikingTwiceStoresOnceAndUnlikingRemovesIt)
{
    EXPECT_FALSE(RadioModel::isFavouriteChannel("a"));
    EXPECT_TRUE(RadioModel::addFavourite(item("a")));
    // The second like gets a later time, so the single row cannot be explained by two writes with
    // equal times.
    tick();
    // Liking a channel that is already stored counts as success and adds no row. Removing one that
    // is not stored, at the end of the test, gives false.
    EXPECT_TRUE(RadioModel::addFavourite(item("a")));
    EXPECT_EQ(rowCount(Store::radioFavourite), 1u);
    EXPECT_EQ(storedIds(RadioModel::getFavouriteChannels()), (std::vector<std::string> { "a" }));
    EXPECT_TRUE(RadioModel::isFavouriteChannel("a"));

    EXPECT_TRUE(RadioModel::removeFavourite("a"));
    EXPECT_FALSE(RadioModel::isFavouriteChannel("a"));
    EXPECT_EQ(storedIds(RadioModel::getFavouriteChannels()), std::vector<std::string>());
    EXPECT_FALSE(RadioModel::removeFavourite("a")) << "nothing left to remove";
}

TEST_F(FavouriteTest, UnlikingRemovesEveryRowOfTheChannelAndNoOther)
{
    // The two rows of "a" lie on both sides of "b", so stopping at the first match, or deleting
    // beyond the matches, would change the result.
    insertRawFavourite(item("a"));
    insertRawFavourite(item("b"));
    insertRawFavourite(item("a"));
    EXPECT_TRUE(RadioModel::removeFavourite("a"));
    EXPECT_FALSE(RadioModel::isFavouriteChannel("a"));
    EXPECT_EQ(storedIds(RadioModel::getFavouriteChannels()), (std::vector<std::string> { "b" }));
}

TEST_F(FavouriteTest, FavouritesListOldestFirstAndIdsAreMatchedExactly)
{
    // The last id holds quotes and the word OR, which must be compared as plain characters.
    // Likewise "x" must not match by prefix and "%" must not act as a wildcard. The tick after
    // each like gives the rows distinct times for the oldest-first order.
    for (const auto* id : { "c", "a", "b", "x' OR '1'='1" }) {
        EXPECT_TRUE(RadioModel::addFavourite(item(id)));
        tick();
    }
    EXPECT_EQ(storedIds(RadioModel::getFavouriteChannels()), (std::vector<std::string> { "c", "a", "b", "x' OR '1'='1" }));
    EXPECT_FALSE(RadioModel::isFavouriteChannel("x"));
    EXPECT_FALSE(RadioModel::removeFavourite("%"));
    EXPECT_EQ(rowCount(Store::radioFavourite), 4u);
}

TEST_F(FavouriteTest, ReadBackLeavesContentAndTypeEmpty)
{
    // 40000 is above the 16-bit limit of 32767. The expected result is the limit itself, not the
    // -25536 that wrapping round would give.
    auto stored = item("a", 40000);
    ASSERT_TRUE(RadioModel::addFavourite(stored));
    ASSERT_TRUE(RadioModel::addHistory(stored));
    // Both lists go through the same checks, since a favourite and a history row are expected to
    // give back the same fields. The size check guards the front() below.
    for (const auto& list : { RadioModel::getFavouriteChannels(), RadioModel::getHistoryChannel() }) {
        ASSERT_TRUE(list && list->size() == 1);
        const auto& back = list->front();
        EXPECT_EQ(back.channelID, "a");
        EXPECT_EQ(back.channelName, stored.channelName);
        EXPECT_EQ(back.channelUrl, stored.channelUrl);
        EXPECT_EQ(back.channelImageUrl, stored.channelImageUrl);
        EXPECT_EQ(back.frequency, stored.frequency);
        EXPECT_EQ(back.priority, 32767) << "the 16-bit column keeps the nearest value";
        // item() filled both content and type, so empty values here come from the round trip and
        // not from the input.
        EXPECT_EQ(back.channelContent, "");
        EXPECT_EQ(back.type, "");
    }
}

TEST_F(FavouriteTest, HistoryKeepsOneRowPerChannelMostRecentFirst)
{
    // The manual clock stands still between ticks, so a time taken just before a write equals the
    // time stored by it, and exact comparison works.
    auto first = kit::Date::now();
    ASSERT_TRUE(RadioModel::addHistory(item("a")));
    tick(10);
    ASSERT_TRUE(RadioModel::addHistory(item("b")));
    tick(10);
    auto replay = kit::Date::now();
    ASSERT_TRUE(RadioModel::addHistory(item("a")));

    // Playing "a" again moves its existing row to the new time: two rows remain, and "a" passes
    // "b" in the order.
    EXPECT_EQ(rowCount(Store::history), 2u);
    EXPECT_EQ(storedIds(RadioModel::getHistoryChannel()), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(historyTime("a"), replay);
    EXPECT_NE(historyTime("a"), first);
}

TEST_F(FavouriteTest, RefusedSaveIsReportedAndWritesNothing)
{
    // The refusal applies to a single save, so the later like of "b" goes through without any
    // reset.
    context().failNextSave();
    EXPECT_FALSE(RadioModel::addFavourite(item("a")));
    EXPECT_EQ(rowCount(Store::radioFavourite), 0u);
    EXPECT_FALSE(RadioModel::isFavouriteChannel("a"));

    // A refused insert must not stay pending in the shared context, or this save of "b" would
    // write "a" along with it.
    ASSERT_TRUE(RadioModel::addFavourite(item("b")));
    EXPECT_EQ(storedIds(RadioModel::getFavouriteChannels()), (std::vector<std::string> { "b" }))
        << "the refused row is not written by a later save";

    // A refused removal has to leave the row readable, not just report false.
    context().failNextSave();
    EXPECT_FALSE(RadioModel::removeFavourite("b"));
    EXPECT_TRUE(RadioModel::isFavouriteChannel("b"));

    // The first refusal hits the update of an existing row, whose time must stay as it was
    // although the clock moved 30 seconds. The second hits the insert of a new channel, which must
    // leave the count at one.
    ASSERT_TRUE(RadioModel::addHistory(item("h")));
    auto listened = historyTime("h");
    tick(30);
    context().failNextSave();
    EXPECT_FALSE(RadioModel::addHistory(item("h")));
    EXPECT_EQ(historyTime("h"), listened);
    context().failNextSave();
    EXPECT_FALSE(RadioModel::addHistory(item("n")));
    EXPECT_EQ(rowCount(Store::history), 1u);
}

TEST_F(FavouriteTest, RefusedFetchGivesNoListAndLogsLookups)
{
    // Since "a" is stored, the false below shows that a refused fetch reads as "not a favourite".
    ASSERT_TRUE(RadioModel::addFavourite(item("a")));
    context().failNextFetch();
    EXPECT_FALSE(RadioModel::getFavouriteChannels());
    context().failNextFetch();
    EXPECT_FALSE(RadioModel::getHistoryChannel());
    context().failNextFetch();
    EXPECT_FALSE(RadioModel::isFavouriteChannel("a"));
    // Three fetches were refused but one action is logged: the two list calls report through their
    // absent result, and the lookup, which can just answer false, logs the error.
    EXPECT_EQ(actions(), (std::vector<std::string> { "coredata-error" }));

    context().failNextFetch();
    EXPECT_TRUE(RadioModel::addHistory(item("a"))) << "a failed lookup still records the listening";
    EXPECT_EQ(rowCount(Store::history), 1u);
}

} // namespace

namespace {

class RadioModelThreadTest : public RadioTest {
protected:
    // The main-thread checks `work` fails when run on a worker thread.
    std::vector<std::string> failuresOffMain(const std::function<void()>& work)
    {
        // The worker fills this list through the handler, and join() ends the worker before the
        // list is read, so no lock is needed. The handler is declared after the list and so is
        // removed before it goes.
        std::vector<std::string> failures;
        kit::ScopedCheckFailureHandler capture([&](const std::string& message) { failures.push_back(message); });
        std::thread worker(work);
        worker.join();
        return failures;
    }
};

} // namespace

TEST_F(RadioModelThreadTest, ReadingTheFavouritesOrTheHistoryOffTheMainThreadFailsTheModelsOwnCheck)
{
    struct Row {
        const char* name;
        std::function<void()> work;
    } rows[] = {
        { "is favourite", [] { RadioModel::isFavouriteChannel("a"); } },
        { "favourites", [] { RadioModel::getFavouriteChannels(); } },
        { "history", [] { RadioModel::getHistoryChannel(); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The model says so itself, before the store it reads.
        auto failures = failuresOffMain(row.work);
        // The store may add failures of its own, so one message naming the model's source file is
        // enough, and the rest are ignored.
        EXPECT_TRUE(std::any_of(failures.begin(), failures.end(),
            [](const std::string& text) { return text.find("Radio/RadioModel.cpp") != std::string::npos; }));
        row.work(); // on the main thread: no check fails (a failure would abort)
    }
}
