// The analytics action names of the video player's views.
#pragma once

namespace VideoActions {

inline constexpr const char* canNotPlayVideo = "Can-not-play-video";
inline constexpr const char* controlTogglePlay = "playercontrol-toggle-play";
inline constexpr const char* controlPreNextOffset = "playercontrol-pre-next-offset";
inline constexpr const char* controlTimerClicked = "playercontrol-timer-clicked";
inline constexpr const char* controlCloseVideo = "playercontrol-closevideo";
inline constexpr const char* controlRotateClicked = "playercontrol-rotate-clicked";
inline constexpr const char* controlReloadVideo = "playercontrol-reload-video";
inline constexpr const char* controlShareVideo = "playercontrol-share-video";
inline constexpr const char* controlRateApp = "playercontrol-rate-app";

// Followed by the video id.
inline constexpr const char* videoErrorPrefix = "video-error-";
inline constexpr const char* readyPlayPrefix = "ready-play-";
inline constexpr const char* playFailPrefix = "play-fail-";
inline constexpr const char* playYtPrefix = "play-yt-";
inline constexpr const char* ytReadyPlayPrefix = "yt-ready-play-";
inline constexpr const char* ytPlayFailPrefix = "yt-play-fail";

inline constexpr const char* rememberSeekOffset = "remember-seek-offset";
inline constexpr const char* invalidVideoUrl = "invalid-video-url";
inline constexpr const char* videoEnded = "video-ended";
inline constexpr const char* playerRemoteEvent = "player-remoteevent";

inline constexpr const char* videoShare = "video-share";
// Followed by "-" and the activity type when there is one.
inline constexpr const char* sharedVideo = "shared-video";
inline constexpr const char* shareVideoError = "share-video-error";

} // namespace VideoActions
