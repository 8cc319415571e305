// Favourite videos, search history, saved frames, downloaded-audio records
// and score guesses.
#include "StoreTestSupport.h"

#include "Core/CoreDataModel.h"
#include "Core/RadioFavouriteModel.h"

#include <gtest/gtest.h>

namespace {

// Checks the record side of the shared CoreDataModel: a test writes through a model method, then
// reads back either through the matching load method or through raw rows fetched from the context.
// The raw fetches are there for columns and counts that the load methods don't show. Loads come
// back newest first, so tick() separates two writes wherever an expectation depends on which row
// is newer.
class RecordStoreTest : public StoreTest {
protected:
    CoreDataModel& model = CoreDataModel::shared();

    // Each text is built from the id with its own prefix, so "fav" gives "Title fav" and
    // "thumb-fav", and a load that mixed up two columns would show. The note is the text that
    // comes back as videoType.
    static RecentVideoItem favourite(std::string id, std::string note = "video")
    {
        RecentVideoItem item;
        item.recentID = 42;
        item.videoId = id;
        item.videoTitle = "Title " + id;
        item.thumbnail = "thumb-" + id;
        item.videoURL = "url-" + id;
        item.videoNote = std::move(note);
        return item;
    }

    // A favourite row written with another kind text, as another writer would.
    void insertFavouriteRow(const std::string& id, std::optional<std::string> type, std::optional<std::string> note)
    {
        auto row = context().insert(RadioFavouriteModel::videoLocalItem);
        row->setValue("videoId", id);
        // A nullopt goes to setValue as no value at all, which differs from storing some text; the
        // test of the blank kind needs a row whose note is really absent.
        row->setValue("type", type ? std::optional<kit::AttributeValue>(*type) : std::nullopt);
        row->setValue("videoNote", note ? std::optional<kit::AttributeValue>(*note) : std::nullopt);
        row->setValue("date", kit::Date::now());
        // save() must give a false result here. A fatal assertion returns only from this helper,
        // so the calling test would go on with its next line after a failure.
        ASSERT_FALSE(context().save());
    }
};

TEST(VideoLocalKindTest, RawTextsRoundTrip)
{
    // The none kind has a text of its own, a single space, and that text is what its rows hold in
    // the type column.
    const std::vector<std::pair<VideoLocalKind, std::string>> cases = {
        { VideoLocalKind::none, " " },
        { VideoLocalKind::favorite, "favorite" },
        { VideoLocalKind::recent, "recent" },
    };
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(rawText(kind), text);
        EXPECT_EQ(videoLocalKindFromRawText(text), kind) << text;
    }
    EXPECT_EQ(videoLocalKindFromRawText(""), std::nullopt);
    // Matching is case-sensitive: a capital letter gives no kind rather than falling back to one.
    EXPECT_EQ(videoLocalKindFromRawText("Favorite"), std::nullopt);
}

TEST_F(RecordStoreTest, AFavouriteIsAddedOncePerKind)
{
    model.addFavouriteVideo(favourite("v"), VideoLocalKind::favorite);
    // Capturing starts after the first add, so the message can only come from the second one,
    // which has the same id and the same kind.
    testing::internal::CaptureStdout();
    model.addFavouriteVideo(favourite("v"), VideoLocalKind::favorite);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("VideoItem is Exist --> Not add"), std::string::npos);
    EXPECT_EQ(rowCount(RadioFavouriteModel::videoLocalItem), 1u);

    model.addFavouriteVideo(favourite("v"), VideoLocalKind::recent);
    EXPECT_EQ(rowCount(RadioFavouriteModel::videoLocalItem), 2u) << "another kind is another row";
    EXPECT_TRUE(model.isFavouriteVideo("v", VideoLocalKind::favorite));
    EXPECT_FALSE(model.isFavouriteVideo("w", VideoLocalKind::favorite));
}

TEST_F(RecordStoreTest, TheBlankKindListsEveryRowButMatchesOnlyBlankRows)
{
    model.addFavouriteVideo(favourite("fav"), VideoLocalKind::favorite);
    tick();
    model.addFavouriteVideo(favourite("rec"), VideoLocalKind::recent);
    tick();
    insertFavouriteRow("blank", " ", std::nullopt);

    // The none kind plays two parts. As a list filter it means no filter, so all three rows come
    // back, newest first; in isFavouriteVideo it is compared like any other kind, so "blank"
    // matches and "fav" doesn't.
    auto all = model.loadFavouriteVideos(VideoLocalKind::none);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].videoId, "blank");
    EXPECT_EQ(all[0].videoType, "local") << "an absent video note reads as local";
    EXPECT_EQ(all[2].videoId, "fav");

    auto favourites = model.loadFavouriteVideos(VideoLocalKind::favorite);
    ASSERT_EQ(favourites.size(), 1u);
    EXPECT_EQ(favourites[0].videoTitle, "Title fav");
    EXPECT_EQ(favourites[0].videoThumbnail, "thumb-fav");
    EXPECT_EQ(favourites[0].videoURL, "url-fav");
    // This is the note stored with the video, not the kind: the row was saved as a favorite and
    // still reads "video".
    EXPECT_EQ(favourites[0].videoType, "video");

    EXPECT_TRUE(model.isFavouriteVideo("blank", VideoLocalKind::none));
    EXPECT_FALSE(model.isFavouriteVideo("fav", VideoLocalKind::none));
}

TEST_F(RecordStoreTest, RemovingAFavouriteTakesOnlyThatKind)
{
    model.addFavouriteVideo(favourite("v"), VideoLocalKind::favorite);
    model.addFavouriteVideo(favourite("v"), VideoLocalKind::recent);
    // The row to delete is found by id and kind together, so the recent row with the same id has
    // to survive.
    model.removeFavouriteVideo("v", VideoLocalKind::favorite);
    EXPECT_FALSE(model.isFavouriteVideo("v", VideoLocalKind::favorite));
    EXPECT_TRUE(model.isFavouriteVideo("v", VideoLocalKind::recent));
}

TEST_F(RecordStoreTest, SearchingAKeywordAgainRefreshesItsRow)
{
    model.saveSearchKeyword("derby");
    auto first = context().fetch(kit::FetchRequest(RadioFavouriteModel::searchHistory));
    // The size is only looked at once the fetch has given a result, and the assertion stops the
    // test before at(0) could be used on an empty list.
    ASSERT_TRUE(first && first->size() == 1);
    auto keywordId = first->at(0)->text("keywordId");
    ASSERT_TRUE(keywordId);
    EXPECT_EQ(keywordId->size(), 3u);
    // Copied out before the second save, so the comparison below has the old time even though the
    // keyword's row is updated in place.
    auto firstDate = first->at(0)->date("searchDate");

    tick(60);
    model.saveSearchKeyword("derby");
    auto rows = context().fetch(kit::FetchRequest(RadioFavouriteModel::searchHistory));
    ASSERT_TRUE(rows && rows->size() == 1);
    // The three-character id is made when the keyword is first saved; a repeat moves only the
    // date.
    EXPECT_EQ(rows->at(0)->text("keywordId"), keywordId);
    EXPECT_GT(rows->at(0)->date("searchDate")->secondsSince1970, firstDate->secondsSince1970);
}

TEST_F(RecordStoreTest, TheHistoryListsTheFiveNewestKeywordsOnce)
{
    for (auto keyword : { "a", "b", "c", "d", "e", "f", "g" }) {
        model.saveSearchKeyword(keyword);
        tick();
    }
    // "b" is already stored, so it gets a new date and moves to the front instead of appearing
    // twice. The five newest are then b, g, f, e, d, leaving out c and a.
    model.saveSearchKeyword("b");
    EXPECT_EQ(model.loadSearchKeywords(), (std::vector<std::string> { "b", "g", "f", "e", "d" }));

    model.removeSearchKeyword("g");
    EXPECT_FALSE(model.isSearchKeywordSaved("g"));
    // With "g" gone, "c" moves up into fifth place. The limit of five applies when loading, so
    // older keywords stay stored and can return.
    EXPECT_EQ(model.loadSearchKeywords(), (std::vector<std::string> { "b", "f", "e", "d", "c" }));
}

TEST_F(RecordStoreTest, ASavedFrameKeepsItsNameAndDate)
{
    PhotoItem photo { "frame.jpg", kit::Date { 1000 }, nullptr };
    model.savePhoto(photo);
    auto rows = context().fetch(kit::FetchRequest(RadioFavouriteModel::photoEntity));
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->at(0)->text("photoName"), "frame.jpg");
    // The saved date is the photo's own date, not the time of the save.
    EXPECT_EQ(rows->at(0)->date("savedDate"), kit::Date { 1000 });
}

TEST_F(RecordStoreTest, AudioRecordsBecomeRadioItems)
{
    struct Case {
        std::string recordId;
        std::string expectedImage;
    };
    // Whether the image is filled depends on the record id: both ids containing "audio", at the
    // start or further in, get it, while "channel-7" doesn't. channelUrl carries the image url in
    // all three cases.
    const std::vector<Case> cases = {
        { "audio-xyz", "https://img.example/x.jpg" },
        { "my-audio-1", "https://img.example/x.jpg" },
        { "channel-7", "" },
    };
    for (const auto& test : cases) {
        AudioRecordItem record;
        record.recordId = test.recordId;
        record.recordName = "Name";
        record.topicId = "3:10";
        record.topicName = "2.1 MB";
        record.fileName = "file.m4a";
        record.imageUrl = "https://img.example/x.jpg";
        record.recordDate = "ignored";
        model.addAudioRecordItem(record);

        // The fields change names on the way: topicId returns as frequency ("3:10") and topicName
        // as channelContent ("2.1 MB"). Comparing whole items also covers members not set here,
        // which must keep their defaults.
        RadioItem expected;
        expected.channelID = test.recordId;
        expected.channelName = "Name";
        expected.channelUrl = "https://img.example/x.jpg";
        expected.channelImageUrl = test.expectedImage;
        expected.frequency = "3:10";
        expected.channelContent = "2.1 MB";
        expected.priority = 1;
        EXPECT_EQ(model.loadAudioRecordItem(test.recordId), expected) << test.recordId;
    }
    // An unknown id gives a default item rather than an error or a null, so a caller has to look
    // at the fields to tell that nothing was found.
    EXPECT_EQ(model.loadAudioRecordItem("missing"), RadioItem {});

    AudioRecordItem bare;
    bare.recordId = "bare";
    model.addAudioRecordItem(bare);
    RadioItem expectedBare;
    expectedBare.channelID = "bare";
    EXPECT_EQ(model.loadAudioRecordItem("bare"), expectedBare) << "absent texts stay at the defaults";
}

TEST_F(RecordStoreTest, AudioRecordsListNewestFirstAndAreRemovedOneAtATime)
{
    AudioRecordItem record;
    record.recordId = "same";
    model.addAudioRecordItem(record);
    tick();
    // Unlike favourites, audio records aren't checked for duplicates, so the same id now has two
    // rows.
    model.addAudioRecordItem(record);
    tick();
    record.recordId = "other";
    model.addAudioRecordItem(record);

    auto items = model.loadAudioRecordItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].channelID, "other");

    // Each call deletes one row even when several share the id: three rows become two, then one.
    model.removeAudioRecordItem("same");
    EXPECT_EQ(model.loadAudioRecordItems().size(), 2u);
    model.removeAudioRecordItem("same");
    EXPECT_EQ(model.loadAudioRecordItems().size(), 1u);
}

TEST_F(RecordStoreTest, RenamingAnAudioRecordChangesTheNameOnlyForTheTitleKey)
{
    AudioRecordItem record;
    record.recordId = "r1";
    record.recordName = "Old";
    model.addAudioRecordItem(record);
    tick();
    record.recordId = "r2";
    model.addAudioRecordItem(record);

    MediaItem media;
    media.mediaId = "r1";
    media.title = "New";
    // Puts the rename later than the adding of r2; without a later date r1 could not be expected
    // first in the list.
    tick();
    model.renameAudioRecordItem(media, "note");
    auto items = model.loadAudioRecordItems();
    EXPECT_EQ(items[0].channelID, "r1") << "any key refreshes the date";
    EXPECT_EQ(items[0].channelName, "Old");

    model.renameAudioRecordItem(media, "title");
    EXPECT_EQ(model.loadAudioRecordItem("r1").channelName, "New");
}

TEST_F(RecordStoreTest, AGuessIsSavedChangedInPlaceAndLoaded)
{
    GuessMatchItem guess;
    guess.matchId = "m1";
    guess.scorefirst = "A";
    guess.homescore = "1";
    guess.awayscore = "0";
    model.saveGuessMatchItem(guess);

    guess.homescore = "2";
    guess.awayscore = "2";
    // Changed on purpose together with the scores: the update writes homescore and awayscore only,
    // so the stored "A" must remain.
    guess.scorefirst = "B";
    tick();
    model.updateGuessMatchItem(guess);

    auto loaded = model.loadGuessMatchItem("m1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->homescore, "2");
    EXPECT_EQ(loaded->awayscore, "2");
    EXPECT_EQ(loaded->scorefirst, "A") << "the update leaves who scores first";
    EXPECT_EQ(loaded->updateTime, std::nullopt);
    EXPECT_EQ(rowCount(RadioFavouriteModel::predictScore), 1u);

    EXPECT_EQ(model.loadGuessMatchItem("m2"), std::nullopt);
    guess.matchId = "m2";
    // Neither an unknown match nor a missing matchId makes the update insert a row, so a guess has
    // to be saved once before it can be updated.
    model.updateGuessMatchItem(guess);
    guess.matchId = std::nullopt;
    model.updateGuessMatchItem(guess);
    EXPECT_EQ(rowCount(RadioFavouriteModel::predictScore), 1u);
}

} // namespace
