#include "Core/RadioFavouriteModel.h"

namespace RadioFavouriteModel {

namespace {

using kit::AttributeOptions;
using kit::EntityDescription;

AttributeOptions indexed() { return AttributeOptions().withIndex(); }
AttributeOptions zero() { return AttributeOptions().withDefault(0); }

// "History" and "RadioFavourite" hold the same fields of a radio channel.
EntityDescription radioChannel(const char* entityName)
{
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

kit::ObjectModel model()
{
    std::vector<EntityDescription> entities;
    entities.push_back(EntityDescription(audioRecordItem)
                           .text("fileName")
                           .text("imageUrl")
                           .date("recordDate", indexed())
                           .text("recordId", indexed())
                           .text("recordName")
                           .text("topicId")
                           .text("topicName"));
    entities.push_back(radioChannel(history));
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
                           .text("type", indexed())
                           .date("updateDate", indexed()));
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
    entities.push_back(EntityDescription(playlistEntity)
                           .text("icon")
                           .text("key", indexed())
                           .text("note")
                           .integer16("priority", zero())
                           .text("subnote")
                           .text("title")
                           .text("type", indexed())
                           .date("updateTime", indexed())
                           .integer16("videocount", zero()));
    entities.push_back(EntityDescription(predictScore)
                           .text("awayscore")
                           .text("homescore")
                           .text("matchId", indexed())
                           .text("scorefirst")
                           .date("updateTime"));
    entities.push_back(radioChannel(radioFavourite));
    entities.push_back(EntityDescription(searchHistory)
                           .text("keyword", indexed())
                           .text("keywordId")
                           .date("searchDate", indexed()));
    entities.push_back(EntityDescription(videoItemEntity)
                           .text("playlistID", indexed())
                           .integer16("priority", zero())
                           .date("updateTime", indexed())
                           .text("videoId")
                           .text("videoThumbnail")
                           .text("videoTitle")
                           .text("videoType", indexed())
                           .text("videoURL")
                           .index({ "playlistID", "videoId" }));
    entities.push_back(EntityDescription(videoLocalItem)
                           .date("date", indexed())
                           .text("deviceKey")
                           .integer64("recentID", zero())
                           .text("thumbnail")
                           .text("type", indexed())
                           .text("videoId", indexed())
                           .text("videoNote")
                           .text("videoTitle")
                           .text("videoURL"));
    return kit::ObjectModel(name, std::move(entities));
}

} // namespace RadioFavouriteModel
