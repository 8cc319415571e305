// What the chooser, mix list and joiner tests share: a fresh store, theme,
// shell recorders and analytics, a navigation stack and tone-backed items.
#pragma once

#include "Audio/AudioPlayer.h"
#include "Core/CMSConfig.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/StoreContainer.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/draw/Drawing.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include "../kit_media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test starts from clean shared state, because the settings, store, shell operations, reload
// flag, player and analytics sinks all outlive a single test. SetUp resets these after the base
// class has set up, and TearDown drops the sinks before the base class finishes. Tests make items
// with toneItem, put a screen up with pushOnStack, read events with logged, and use the settle
// helpers to wait for background drawing.
class AudioToolsTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        // The reset has to come before the theme is changed, or it would wipe the colours set
        // next. The pure green highlight lets a test recognise a highlighted label by its text
        // colour.
        CMSConfig::resetToDefaults();
        auto& theme = CMSConfig::settings().themeStyle;
        theme.highlightColor = kit::Color::rgba(0, 1, 0);
        theme.bgColorNavigationBar = kit::Color::rgba(0.1, 0.1, 0.1);
        CMSConfig::settings().isEnableLogo = false;
        StoreContainer::reset();
        ShellOperations::reset();
        ReloadFlags::shared().isShouldReload = false;
        AudioPlayer::resetShared();
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }
    // The screen goes on top of a plain root, so there is something beneath it to go back to. The
    // push isn't animated, and the short run gives the screen time to settle.
    void pushOnStack(std::shared_ptr<kit::ViewController> screen)
    {
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        navigation->setNavigationBarHidden(true);
        show(navigation);
        navigation->push(std::move(screen), false);
        runFor(0.1);
    }
    // The seconds set the length of the real tone, while duration is only the field on the item
    // and stays empty unless given. The file is named after the title, so two items with the same
    // title share one file, though their ids differ.
    MediaItem toneItem(const std::string& title, double seconds, std::optional<long long> duration = std::nullopt)
    {
        MediaItem item;
        item.mediaId = "t" + std::to_string(++made);
        item.title = title;
        item.fileName = title + ".m4a";
        item.type = "record";
        item.duration = duration;
        kit::testing::makeTone(item.fileName, seconds);
        return item;
    }
    size_t logged(const std::string& action) const
    {
        size_t count = 0;
        for (const auto& event : sink->events())
            count += event.parameters.value("content_type", "") == action;
        return count;
    }
    // Pictures and waveforms are drawn on workers: let them land before going on.
    void settlePicture(const std::string& mediaId)
    {
        EXPECT_TRUE(runUntilDone([&] { return exists(mediaId + ".png"); })) << mediaId;
    }
    void settleWaveform(const std::shared_ptr<kit::WaveformPlayerView>& player)
    {
        // A null player is let through without a failure, so a test that needs one must check for
        // it itself.
        if (player) {
            EXPECT_TRUE(runUntilDone([&] { return player->hasWaveform(); }));
        }
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(kit::AppPaths::documents() / name); }

    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    int made = 0;
};
