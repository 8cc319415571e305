// The player's world for its tests: the one controller, its container,
// the readiness and end reports the player's owner passed on, media
// fixtures, a local database whose file shows every write, and the player
// on screen in a key window with a list of two items to play.
#pragma once

#include "Video/PlayerContainerView.h"
#include "Video/PlayerDetailLoader.h"
#include "Video/PlayerDetailTable.h"
#include "Video/PlayerMoreMenu.h"
#include "Video/PlayerUpNextSource.h"
#include "Video/PlayerViewController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/TestEnvironment.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

class PlayerTest : public kit::testing::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A 2-second H.264 MP4 with sound in Documents, as a file URL.
    std::string makeClip(const std::string& name = "clip.mp4", double seconds = 2);
    // A file that is no media at all, as a file URL.
    std::string makeBrokenFile(const std::string& name = "broken.mp4");
    // Serves a clip as an HLS stream (a list of one segment) on loopback.
    std::string serveHls();

    // Plays through the container and waits until the ready report.
    void playAndWaitForReady(const std::string& url);
    bool waitForReadyReports(size_t count);
    // Until the native player's item has opened (its clock runs from then on).
    bool waitForItem();
    // The "VideoFail" records the local database holds.
    std::vector<kit::Json> failureRecords() const;
    // The analytics actions logged, in order.
    std::vector<std::string> actions() const;
    // The detail table's control row as the table hands it out (its only
    // section), wired to the player as every such row is.
    std::shared_ptr<VideoControlPlayerViewCell> controlRow();
    // The player as a person meets it: its screen the root of a key window
    // (window), its parts taken again from the loaded screen.
    void showOnScreen();
    // Two items, "first" and "second", of one clip of `seconds` become the
    // player's list, and the first plays full screen.
    void playTwoItemsOfOneClip(const std::string& name, double seconds);

    std::shared_ptr<PlayerViewController> controller;
    std::shared_ptr<PlayerContainerView> container;
    std::shared_ptr<PlayerView> playerView;
    std::shared_ptr<PlayerControlsView> controls;
    // Made by showOnScreen.
    std::shared_ptr<kit::Window> window;
    std::vector<std::string> readyReports;
    std::vector<std::string> endReports;
    kit::testing::LoopbackServer server;
    std::shared_ptr<kit::MemoryAnalyticsSink> analytics;

private:
    kit::ObserverToken m_playerObserver;
    std::shared_ptr<kit::TableView> m_rowTable;
    std::filesystem::path m_databaseFile;
};
