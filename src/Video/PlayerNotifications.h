// The player's notification on the default centre.
//
// updateStatus: no object, posted on the main queue. Readiness and the end
// of an item are heard from the player's owner (VideoPlayer::observe).
#pragma once

namespace PlayerNotifications {

inline constexpr const char* updateStatus = "PlayerUpdateStatusNotify";

} // namespace PlayerNotifications
