/*
 * Pins the values that default-constructed records start with, which the parsers and list filters
 * build on. Optional texts are checked through one table that tells an empty text from an absent
 * one, and plain fields are checked one by one. A last test sets the clock before it makes a
 * recent video, because that record takes its date while being constructed.
 */
#include "Core/AudioRecordItem.h"
#include "Core/Match.h"
#include "Core/NewsItem.h"
#include "Core/RadioItem.h"
#include "Core/RecentVideoItem.h"
#include "Core/VideoItem.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<std::string>;
// An optional holding an empty string is not equal to one holding nothing. The table compares
// against these two values, so swapping one for the other in a record fails even though both may
// look blank on screen.
const Text empty = std::string();
const Text absent = std::nullopt;

class RecordDefaultsTest : public kit::testing::AppTest { };

TEST_F(RecordDefaultsTest, OptionalTextsStartEmptyOrAbsentAsEachRecordPromises)
{
    const VideoItem video;
    const NewsItem news;
    const Match match;
    const GuessMatchItem guess;
    const AudioRecordItem audio;
    const VideoURLItem stream;

    // One row per field. The value is copied out of the record, so the table does not depend on
    // the record's type and can mix fields from all of them.
    struct Case {
        const char* field;
        Text value;
        Text expected;
    };
    // The split differs by record. A video's ID, title, thumbnail and channel start empty while
    // its type, playlist and address start absent. A news item has only absent texts. A match
    // starts with empty identifiers, league name and start time, and its scores, team names and
    // status are absent. A new optional text field needs a row here to be covered.
    const Case cases[] = {
        { "VideoItem.videoId", video.videoId, empty },
        { "VideoItem.videoTitle", video.videoTitle, empty },
        { "VideoItem.videoThumbnail", video.videoThumbnail, empty },
        { "VideoItem.channelID", video.channelID, empty },
        { "VideoItem.videoType", video.videoType, absent },
        { "VideoItem.playlistID", video.playlistID, absent },
        { "VideoItem.videoURL", video.videoURL, absent },
        { "VideoURLItem.url", stream.url, absent },
        { "NewsItem.newsId", news.newsId, absent },
        { "NewsItem.title", news.title, absent },
        { "NewsItem.newsDescription", news.newsDescription, absent },
        { "NewsItem.contentDraw", news.contentDraw, absent },
        { "NewsItem.contentHtml", news.contentHtml, absent },
        { "NewsItem.videoUrl", news.videoUrl, absent },
        { "NewsItem.thumbnail", news.thumbnail, absent },
        { "NewsItem.tags", news.tags, absent },
        { "NewsItem.newsUrl", news.newsUrl, absent },
        { "NewsItem.publishTime", news.publishTime, absent },
        { "Match.matchId", match.matchId, empty },
        { "Match.leagueId", match.leagueId, empty },
        { "Match.leagueName", match.leagueName, empty },
        { "Match.start_play", match.start_play, empty },
        { "Match.team_A_id", match.team_A_id, empty },
        { "Match.status", match.status, absent },
        { "Match.playingTime", match.playingTime, absent },
        { "Match.date_utc", match.date_utc, absent },
        { "Match.time_utc", match.time_utc, absent },
        { "Match.team_A_name", match.team_A_name, absent },
        { "Match.team_A_logo", match.team_A_logo, absent },
        { "Match.team_B_name", match.team_B_name, absent },
        { "Match.team_B_logo", match.team_B_logo, absent },
        { "Match.fs_A", match.fs_A, absent },
        { "Match.fs_B", match.fs_B, absent },
        { "Match.ets_A", match.ets_A, absent },
        { "Match.ets_B", match.ets_B, absent },
        { "Match.ps_A", match.ps_A, absent },
        { "Match.ps_B", match.ps_B, absent },
        { "Match.note", match.note, absent },
        { "Match.dateUTC", match.dateUTC, absent },
        { "Match.timeUTC", match.timeUTC, absent },
        { "Match.tvChannel", match.tvChannel, absent },
        { "GuessMatchItem.matchId", guess.matchId, absent },
        { "GuessMatchItem.scorefirst", guess.scorefirst, absent },
        { "GuessMatchItem.homescore", guess.homescore, absent },
        { "GuessMatchItem.awayscore", guess.awayscore, absent },
        { "AudioRecordItem.recordId", audio.recordId, absent },
        { "AudioRecordItem.recordName", audio.recordName, absent },
        { "AudioRecordItem.topicId", audio.topicId, absent },
        { "AudioRecordItem.topicName", audio.topicName, absent },
        { "AudioRecordItem.recordDate", audio.recordDate, absent },
        { "AudioRecordItem.fileName", audio.fileName, absent },
        { "AudioRecordItem.imageUrl", audio.imageUrl, absent },
    };
    // All rows are compared by the same statement, so the field name in the message is what tells
    // which default changed.
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
}

TEST_F(RecordDefaultsTest, PlainFieldsStartAtTheirDefaults)
{
    const VideoItem video;
    // The filters drop priority 0, so starting at 1 keeps a video visible when nothing has set its
    // priority.
    EXPECT_EQ(video.priority, 1) << "passes the lists' priority filter unset";
    EXPECT_FALSE(video.isLive);
    EXPECT_FALSE(video.isShowVideoAd);
    EXPECT_FALSE(video.isCaption);
    EXPECT_TRUE(video.videoDescription.empty() && video.videoDuration.empty() && video.videoViewCount.empty()
        && video.videoLikeCount.empty() && video.videoDislikeCount.empty());
    EXPECT_TRUE(video.videoUrls.empty());

    const VideoURLItem stream;
    EXPECT_EQ(stream.title, "");
    // Unlike a video, a stream starts at 0, the value at which parseVideoItem leaves a stream out.
    EXPECT_EQ(stream.priority, 0);

    const NewsItem news;
    EXPECT_EQ(news.priority, 0) << "an unfilled article is filtered out";
    EXPECT_FALSE(news.isHotNews);
    EXPECT_FALSE(news.hasVideo);

    const RadioItem radio;
    EXPECT_EQ(radio.priority, 1);
    // The values are given by position, so adding or reordering fields in RadioItem means updating
    // this line and the other positional items in the parser tests.
    EXPECT_EQ(radio, (RadioItem { "", "", "", "", "", 1, "", "" }));

    const Match match;
    EXPECT_EQ(match.team_B_id, "");
    EXPECT_EQ(match.priority, 0);
    // An unset league priority is far from 0, unlike the match's own priority, so code that
    // compares the two fields must not assume a common default.
    EXPECT_EQ(match.leaguePriority, 10000);
    EXPECT_FALSE(match.isAddedNoti);
    EXPECT_FALSE(match.isShownScore);
    EXPECT_EQ(match.numAutoMin, 0);
    EXPECT_FALSE(match.guessItem.has_value());

    EXPECT_FALSE(GuessMatchItem().updateTime.has_value());
}

TEST_F(RecordDefaultsTest, RecentVideoIsStampedWithTheMomentItIsMade)
{
    // The clock has to be set before the record is made: the date is taken during construction,
    // and setting the clock later would not change it.
    clock->set(1700000000.0);
    const RecentVideoItem recent;
    EXPECT_EQ(recent.recentID, 0);
    EXPECT_DOUBLE_EQ(recent.date.secondsSince1970, 1700000000.0);
    // These are plain strings, not optionals, so empty is their only blank state. The loop goes
    // through pointers to check the record's own members without copying them.
    for (const std::string* text : { &recent.deviceKey, &recent.thumbnail, &recent.videoId, &recent.videoNote,
             &recent.videoTitle, &recent.videoURL, &recent.type })
        EXPECT_EQ(*text, "");
}

} // namespace
