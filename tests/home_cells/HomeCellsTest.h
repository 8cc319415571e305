// A UI test for the video browsing cells: fresh settings with a known
// theme, the cells' nibs registered, a fresh store, and the hand-overs to
// the players replaced by recorders.
#pragma once

#include "Audio/AudioPlaybackModel.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Color.h"
#include "kit/ui/Screen.h"

#include <optional>
#include <string>
#include <vector>

class HomeCellsTest : public kit::testing::UITest {
public:
    static VideoItem video(const std::string& id, const std::string& duration = "03:25", bool live = false);
    static std::vector<VideoItem> videos(int count);
    static RadioItem sound(const std::string& id);
    static std::vector<RadioItem> sounds(int count);

protected:
    void SetUp() override;
    void TearDown() override;

    static void useProfile(const kit::DeviceProfile& profile);

    static inline const kit::Color text = kit::Color::fromRGB(0xEEEEEE);
    static inline const kit::Color highlight = kit::Color::fromRGB(0x1DB954);

    // What the hand-overs were asked.
    struct Played {
        VideoItem item;
        std::optional<std::vector<VideoItem>> list;
        std::optional<PlaylistItem> related;
    };
    std::vector<Played> played;
    std::vector<VideoItem> playedInSystemPlayer;
    std::vector<std::optional<VideoItem>> chooserOpened;
    struct SoundPlay {
        std::string where;
        RadioItem item;
        std::vector<RadioItem> list;
        int index;
    };
    std::vector<SoundPlay> soundPlays;
    bool miniPlayerShown = false;
    // The item now playing, as a player would have left it (none: nothing).
    static void setNowPlaying(const std::optional<RadioItem>& item)
    {
        if (item)
            AudioPlaybackModel::shared().setNowPlaying(*item, AudioPlaybackModel::Player::MiniBar);
        else
            AudioPlaybackModel::shared().clearNowPlaying();
    }
};
