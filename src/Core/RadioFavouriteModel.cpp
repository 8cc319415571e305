/*
 * Declares the store's schema by chaining attributes and indexes onto one description per entity,
 * then hands the finished list to the object model. The attribute names are plain strings, so code
 * that reads or writes a row has to spell them exactly as here. Two option helpers keep the index
 * and default settings alike across entities, and the two radio entities get their fields from one
 * shared function.
 */
#include "Core/RadioFavouriteModel.h"

namespace RadioFavouriteModel {

namespace {

using kit::AttributeOptions;
using kit::EntityDescription;

// Gives one attribute an index of its own; an index over two attributes is declared on the entity
// with index({ ... }) instead.
AttributeOptions indexed() { return AttributeOptions().withIndex(); }
// Each integer attribute below takes this option, so a new one needs it too if a row that never
// set it is to read 0.
AttributeOptions zero() { return AttributeOptions().withDefault(0); }

// "History" and "RadioFavourite" hold the same fields of a radio channel.
EntityDescription radioChannel(const char* entityName)
{
    // A field added or removed here changes both radio entities at once. RadioItem's type has no
    // attribute in this list, and its long long priority has to fit 16 bits, at most 32767, to be
    // stored here.
    return EntityDescription(entityName)
        .text("channelContent")
        .text("channelID", indexed())
        .text("channelImageUrl")
        .text("channelName")
        .text("channelUrl")
        .text("frequency")
        .integer16("priority", zero())
        .date("updateTime", indexed());
}

} // namespace

// Builds a new model on each call. The entities are added in alphabetical order of their names.
kit::ObjectModel model()
{
    std::vector<EntityDescription> entities;
    // Two separate indexes: recordId to find one recording, recordDate to order them by date.
    entities.push_back(EntityDescription(audioRecordItem)
                           .text("fileName")
                           .text("imageUrl")
                           .date("recordDate", indexed())
                           .text("recordId", indexed())
                           .text("recordName")
                           .text("topicId")
                           .text("topicName"));
    entities.push_back(radioChannel(history));
    // fileSize takes 64 bits because 16 bits end at 32767, too few for most files counted in
    // bytes. The pair index serves one type's items by date. It cannot order items of mixed types
    // by date, since it is sorted by type first, so updateDate keeps its own index as well.
    entities.push_back(EntityDescription(mediaItemEntity)
                           .integer16("duration", zero())
                           .text("fileName")
                           .integer64("fileSize", zero())
                           .text("fileSizeText")
                           .text("imageUrl")
                           .text("mediaId", indexed())
                           .text("note")
                           .text("playlistId")
                           .text("playlistName")
                           .integer16("priority", zero())
                           .text("title")
                           .text("type")
                           .date("updateDate", indexed())
                           .index({ "type", "updateDate" }));
    // Has the fields of PlaylistEntity except videocount, and only key is indexed.
    entities.push_back(EntityDescription(mediaPlaylistEntity)
                           .text("icon")
                           .text("key", indexed())
                           .text("note")
                           .integer16("priority", zero())
                           .text("subnote")
                           .text("title")
                           .text("type")
                           .date("updateTime"));
    entities.push_back(EntityDescription(photoEntity).text("photoName").date("savedDate"));
    // The pair index lists one type's playlists by time, the index on updateTime lists playlists
    // whatever their type, and the one on key finds a single playlist.
    entities.push_back(EntityDescription(playlistEntity)
                           .text("icon")
                           .text("key", indexed())
                           .text("note")
                           .integer16("priority", zero())
                           .text("subnote")
                           .text("title")
                           .text("type")
                           .date("updateTime", indexed())
                           .integer16("videocount", zero())
                           .index({ "type", "updateTime" }));
    // Scores are text, so a score not given stays absent instead of reading 0, but comparing them
    // as stored puts "10" before "9". The pair index also serves a search by matchId alone, so
    // matchId needs no index of its own.
    entities.push_back(EntityDescription(predictScore)
                           .text("awayscore")
                           .text("homescore")
                           .text("matchId")
                           .text("scorefirst")
                           .date("updateTime")
                           .index({ "matchId", "updateTime" }));
    entities.push_back(radioChannel(radioFavourite));
    entities.push_back(EntityDescription(searchHistory)
                           .text("keyword")
                           .text("keywordId")
                           .date("searchDate", indexed())
                           .index({ "keyword", "searchDate" }));
    // Two indexes start with playlistID because they answer different questions: with videoId they
    // find one video within a playlist, with updateTime they list that playlist by time. Either
    // one serves a search by playlistID alone.
    entities.push_back(EntityDescription(videoItemEntity)
                           .text("playlistID")
                           .integer16("priority", zero())
                           .date("updateTime", indexed())
                           .text("videoId")
                           .text("videoThumbnail")
                           .text("videoTitle")
                           .text("videoType")
                           .text("videoURL")
                           .index({ "playlistID", "videoId" })
                           .index({ "playlistID", "updateTime" })
                           .index({ "videoType", "updateTime" }));
    // recentID is 64 bits wide to hold the std::int64_t of RecentVideoItem without loss.
    entities.push_back(EntityDescription(videoLocalItem)
                           .date("date", indexed())
                           .text("deviceKey")
                           .integer64("recentID", zero())
                           .text("thumbnail")
                           .text("type")
                           .text("videoId", indexed())
                           .text("videoNote")
                           .text("videoTitle")
                           .text("videoURL")
                           .index({ "type", "date" }));
    // The list is moved into the model, so entities must not be used after this line.
    return kit::ObjectModel(name, std::move(entities));
}

} // namespace RadioFavouriteModel
