// NowPlayingInfoCenter: what the app says is playing (title, artist,
// artwork, duration, elapsed time, rate), for the lock screen on a phone
// and the window title in the desktop host.
//
// kit holds the information; setting or clearing it posts
// didChangeNotification on the posting thread, which the host listens to.
// Call it from the main thread.
#pragma once

#include "kit/image/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

struct NowPlayingInfo {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> albumTitle;
    std::shared_ptr<Image> artwork;
    std::optional<double> duration;           // seconds; 0 for live streams
    std::optional<double> elapsedPlaybackTime; // seconds
    std::optional<double> playbackRate;
    bool operator==(const NowPlayingInfo&) const = default;
};

class NowPlayingInfoCenter {
public:
    static constexpr const char* didChangeNotification = "NowPlayingInfoDidChange";

    static NowPlayingInfoCenter& defaultCenter();
    // Clears the information (tests).
    static void reset();

    // nullopt clears it.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info);
    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return m_info; }
    // "Title — Artist" (or what there is of it); empty without information.
    std::string summary() const;

private:
    std::optional<NowPlayingInfo> m_info;
};

} // namespace kit
