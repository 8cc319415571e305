/*
 * Sets up the world the home cell tests share and builds their sample items. SetUp() fixes the
 * theme colours, registers the nibs, and puts recorders in the fake players and shells, so a tap
 * in a cell ends as an entry in one of the fixture's lists instead of playing anything. It
 * finishes by showing an empty screen. The item builders are static and derive each title and
 * address from the id, so tests can tell items apart.
 */
#include "HomeCellsTest.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Home/HomeCellNibs.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Core/ShellOperations.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Video/VideoShell.h"
#include "Video/testing/FakeVideoShell.h"
#include "kit/ui/ViewController.h"

void HomeCellsTest::SetUp()
{
    UITest::SetUp();
    auto& theme = CMSConfig::settings().themeStyle;
    theme.bgColor = kit::Color::fromRGB(0x121212);
    theme.bgColorNavigationBar = kit::Color::fromRGB(0x202020);
    theme.textColor = text;
    theme.highlightColor = highlight;
    registerHomeCellNibs();

    // The recorders capture this fixture and write to its members, so they may only be called
    // while the test object lives.
    FakeVideoPlayer::installed().playVideoWithPlaylist = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                             const std::optional<PlaylistItem>& related) { played.push_back({ item, list, related }); };
    FakeVideoPlayer::installed().playVideoInSystemPlayer = [this](const VideoItem& item) { playedInSystemPlayer.push_back(item); };
    FakeVideoShell::installed().presentChoosePlaylist = [this](const std::optional<PlaylistItem>&, const std::optional<VideoItem>& video) {
        chooserOpened.push_back(video);
    };
    auto& audio = FakeAudioShell::installed();
    // Reads the flag at each call, so a test can change miniPlayerShown after the set-up and still
    // steer what the cells see.
    audio.hasInitMiniPlayerView = [this] { return miniPlayerShown; };
    audio.playInMiniPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        soundPlays.push_back({ "mini", item, list, index });
    };
    audio.presentRadioPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
        soundPlays.push_back({ "screen", item, list, index });
    };
    show(std::make_shared<kit::ViewController>());
}

void HomeCellsTest::TearDown()
{
    // The profile is shared by the whole process, so a test that ended on the pad must not leave
    // it to the next one.
    kit::Screen::setProfile(kit::DeviceProfile::phone());
    UITest::TearDown();
}

void HomeCellsTest::useProfile(const kit::DeviceProfile& profile)
{
    kit::Screen::setProfile(profile);
    // Follows the switch, so that kept screen values are taken anew from the new profile.
    resetScreenConstants();
}

VideoItem HomeCellsTest::video(const std::string& id, const std::string& duration, bool live)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Highlights " + id;
    item.videoDuration = duration;
    item.isLive = live;
    item.videoViewCount = "1,204 views";
    // Cannot be fetched as a picture, so cells do not depend on a network.
    item.videoThumbnail = "not a url";
    return item;
}

// The ids count from zero: videos(3) gives v0, v1 and v2, and a count of 0 gives an empty list.
std::vector<VideoItem> HomeCellsTest::videos(int count)
{
    std::vector<VideoItem> list;
    for (int i = 0; i < count; ++i)
        list.push_back(video("v" + std::to_string(i)));
    return list;
}

RadioItem HomeCellsTest::sound(const std::string& id)
{
    RadioItem item;
    item.channelID = id;
    item.channelName = "Sound " + id;
    item.channelUrl = "https://sounds.example/" + id + ".mp3";
    return item;
}

std::vector<RadioItem> HomeCellsTest::sounds(int count)
{
    std::vector<RadioItem> list;
    for (int i = 0; i < count; ++i)
        list.push_back(sound("s" + std::to_string(i)));
    return list;
}
