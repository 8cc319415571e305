/*
 * Builds one video for each match that has a usable address, taking the address from chosenAddress
 * and the remaining fields from the match itself.
 */
#include "Sports/Data/HighlightParsing.h"

#include "Core/LenientJson.h"

namespace {

std::string chosenAddress(const kit::Json& match)
{
    std::string address;
    for (const auto& entry : LenientJson::array(match, "fullmatch")) {
        if (LenientJson::text(entry, "media_type") == "daily_motion")
            continue;
        // Each entry tried overwrites the last, which gives the fallback: "a.webm" then "b.flv"
        // yields "b.flv", while "a.webm", "b.mp4", "c.m3u8" stops at "b.mp4". The extension may
        // stand anywhere, so "b.mp4?t=1" matches too.
        address = LenientJson::text(entry, "media_url");
        if (address.find(".mp4") != std::string::npos || address.find(".m3u8") != std::string::npos)
            break;
    }
    return address;
}

} // namespace

std::vector<VideoItem> parseDatasourceVideos(const kit::Json& matchs)
{
    std::vector<VideoItem> videos;
    if (!matchs.is_array())
        return videos;
    for (const auto& match : matchs) {
        if (!match.is_object())
            continue;
        std::string address = chosenAddress(match);
        if (address.empty())
            continue;
        VideoItem video;
        video.videoId = LenientJson::text(match, "id");
        video.isLive = LenientJson::flag(match, "is_live_streaming");
        video.videoTitle = LenientJson::text(match, "home_team.name") + " vs " + LenientJson::text(match, "guest_team.name");
        video.videoURL = address;
        // Without a screenshot the thumbnail keeps its starting value.
        if (LenientJson::isPresent(match, "screenshot"))
            video.videoThumbnail = LenientJson::text(match, "screenshot");
        video.videoDuration = "Highlights";
        videos.push_back(std::move(video));
    }
    return videos;
}
