// The player's notifications on the default centre.
//
// readyPlayVideo: object "1" when the item is ready, "0" when it cannot be
// played. itemDidPlayToEnd: object the URL text of the item that ended.
// updateStatus: no object, posted on the main queue.
#pragma once

namespace PlayerNotifications {

inline constexpr const char* readyPlayVideo = "ReadyPlayVideoNotification";
inline constexpr const char* itemDidPlayToEnd = "PlayerItemDidPlayToEndTimeNotification";
inline constexpr const char* updateStatus = "PlayerUpdateStatusNotify";

} // namespace PlayerNotifications
