// The analytics action names of the video player's views.
#pragma once

namespace VideoActions {

// The values are the names that reach the analytics log, so changing a string starts a new event
// there, while renaming a constant changes nothing logged.
inline constexpr const char* canNotPlayVideo = "Can-not-play-video";
// Not to be confused with controlToggleClicked: this group's strings start with "playercontrol-",
// the detail table's control row uses "play-control-". All the names have the same type, so the
// compiler accepts one in place of the other.
inline constexpr const char* controlTogglePlay = "playercontrol-toggle-play";
// One name covers both directions, unlike the control row, which has separate backward and next
// names.
inline constexpr const char* controlPreNextOffset = "playercontrol-pre-next-offset";
inline constexpr const char* controlTimerClicked = "playercontrol-timer-clicked";
inline constexpr const char* controlCloseVideo = "playercontrol-closevideo";
inline constexpr const char* controlRotateClicked = "playercontrol-rotate-clicked";
inline constexpr const char* controlReloadVideo = "playercontrol-reload-video";
inline constexpr const char* controlShareVideo = "playercontrol-share-video";
inline constexpr const char* controlRateApp = "playercontrol-rate-app";

// Followed by the video id.
inline constexpr const char* videoErrorPrefix = "video-error-";
// The dash is part of the prefix, so the id is appended directly: "abc" gives "ready-play-abc".
// One side of the join must be a std::string, since two plain character pointers cannot be added.
inline constexpr const char* readyPlayPrefix = "ready-play-";
inline constexpr const char* playFailPrefix = "play-fail-";
inline constexpr const char* playYtPrefix = "play-yt-";
inline constexpr const char* ytReadyPlayPrefix = "yt-ready-play-";
inline constexpr const char* ytPlayFailPrefix = "yt-play-fail";

inline constexpr const char* rememberSeekOffset = "remember-seek-offset";
inline constexpr const char* invalidVideoUrl = "invalid-video-url";
inline constexpr const char* videoEnded = "video-ended";
inline constexpr const char* playerRemoteEvent = "player-remoteevent";

// Differs from sharedVideo below only in wording and order, yet the two are separate events. That
// one has no closing dash because its suffix is optional.
inline constexpr const char* videoShare = "video-share";
// Followed by "-" and the activity type when there is one.
inline constexpr const char* sharedVideo = "shared-video";
inline constexpr const char* shareVideoError = "share-video-error";

// The detail table's control row.
inline constexpr const char* controlShuffleClicked = "play-control-shuffle-clicked";
inline constexpr const char* controlBackwardClicked = "play-control-backward-clicked";
inline constexpr const char* controlToggleClicked = "play-control-toggle-clicked";
inline constexpr const char* controlNextClicked = "play-control-next-clicked";
inline constexpr const char* controlRepeatClicked = "play-control-repeat-clicked";

// The detail table's info rows and segment bar.
inline constexpr const char* infoLikeClicked = "videoinfo-like-clicked";
inline constexpr const char* infoDislikeClicked = "videoinfo-dislike-clicked";
inline constexpr const char* infoFavoriteClicked = "videoinfo-favorite-clicked";
// openStorePageFromDetail logs this whether or not the page opened, as its completion ignores the
// result. Without a valid app id it is the only event logged.
inline constexpr const char* infoRateClicked = "videoinfo-rate-clicked";
// Logged only when there is a store page to open, right after the request and without waiting for
// its result.
inline constexpr const char* showRateView = "show-rate-view";
inline constexpr const char* infoShareClicked = "videoinfo-share-clicked";
inline constexpr const char* infoMoreClicked = "videoinfo-more-clicked";
inline constexpr const char* infoChannelClicked = "videoinfo-channel-clicked";
inline constexpr const char* infoAddToPlaylistClicked = "videoinfo-add-to-playlist-clicked";
// From here the strings start with "videodetail-" instead of "videoinfo-", so a log filter on one
// prefix misses the other group.
inline constexpr const char* detailRelatedClicked = "videodetail-video-related-clicked";
inline constexpr const char* detailPlaylistClicked = "videodetail-video-playlist-clicked";
inline constexpr const char* detailAssetClicked = "videodetail-asset-clicked";
// The camera-roll queue.
inline constexpr const char* playNextAssetVideo = "play-next-asset-video";
inline constexpr const char* playPreAssetVideo = "play-pre-asset-video";

// The more menu.
inline constexpr const char* playerMoreCancel = "video-player-more-cancel";
inline constexpr const char* playerDownloadAudio = "video-player-download-audio";
inline constexpr const char* playerDownloaded = "video-player-downloaded";
inline constexpr const char* playerRemoveAudio = "video-player-remove-audio";
// Followed by the segment's type.
inline constexpr const char* videoSegmentPrefix = "video-segment-";

} // namespace VideoActions
