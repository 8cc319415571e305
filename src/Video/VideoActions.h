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

} // namespace VideoActions
