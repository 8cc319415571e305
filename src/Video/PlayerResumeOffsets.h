// PlayerResumeOffsets: where a long video was left, kept across launches.
//
// The position is stored under "Offset_" + the video id (plain ids only),
// saved by a 60-second timer while the setting isEnableRemeberOffset is on
// and only for a video of at least 10 minutes that has played 3 minutes and
// has more than a minute left; a ready item seeks to its stored position.
// The timer is stopped for every new item and on close. The player and the
// video are read through PlayerPlayingItem, held weakly. Main thread only.
#pragma once

#include "Video/PlayerPlayingItem.h"
#include "kit/base/RunLoop.h"

#include <memory>
#include <optional>
#include <string>

class PlayerResumeOffsets : public std::enable_shared_from_this<PlayerResumeOffsets> {
public:
    void setScreen(std::weak_ptr<PlayerPlayingItem> screen) { m_screen = std::move(screen); }

    // The settings key of a video's offset; nothing for an id that is not plain.
    static std::optional<std::string> offsetKey(const std::string& videoId);
    bool shouldRememberOffset() const;
    // Stores the current position when shouldRememberOffset allows it.
    void saveVideoOffset();
    // Seeks the ready item to its stored position, if any.
    void resumeStoredOffset();
    // Removes the stored number under a video's key.
    void forgetOffset(const std::string& videoId);
    void startTimer();
    void stopTimer() { m_rememberOffsetTimmer.reset(); }

private:
    std::string playingVideoId() const;

    std::weak_ptr<PlayerPlayingItem> m_screen;
    std::unique_ptr<kit::Timer> m_rememberOffsetTimmer;
};
