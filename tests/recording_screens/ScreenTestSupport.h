// What the voice recording screen tests share: a fresh store, theme and
// shell recorders, the analytics actions logged, and a navigation stack.
#pragma once

#include "Core/CMSConfig.h"
#include "Core/QelCoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Core/StoreContainer.h"
#include "Recording/SoundMenuEditorView.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/draw/Drawing.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Shared fixture that starts a test from reset state and lets it read back what the screens did.
// SetUp resets the config, the store and the shell, then hooks recorders into the fake shell and
// the analytics, so badge changes, banner changes and logged events collect in the fixture's own
// members. A test then puts its screen on a navigation stack with pushOnStack and asks actions,
// logged and exists for the outcome.
class RecordingScreenTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kit::installDrawing();
        CMSConfig::resetToDefaults();
        auto& theme = CMSConfig::settings().themeStyle;
        theme.highlightColor = kit::Color::rgba(0, 1, 0);
        theme.bgColorNavigationBar = kit::Color::rgba(0.1, 0.1, 0.1);
        StoreContainer::reset();
        ShellOperations::reset();
        FakeShell::installed().setTabBadge = [this](const std::optional<std::string>& value, const std::string& type) {
            badges.emplace_back(value, type);
        };
        FakeShell::installed().setBannerHidden = [this](bool hidden) { banner.push_back(hidden); };
        ReloadFlags::shared().isShouldReload = false;
        SoundMenuEditorView::resetRecordMenuItems();
        // The sink belongs to this fixture object, and gtest builds a new one for each test, so
        // events never carry over. TearDown takes the sink out again before the base class cleans
        // up.
        kit::Analytics::addSink(sink);
    }
    void TearDown() override
    {
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }
    void pushOnStack(std::shared_ptr<kit::ViewController> screen)
    {
        // A plain controller is the root and the screen goes on top of it, so a test can pop to
        // the root and push the screen again. Each call builds a new stack.
        navigation = kit::NavigationController::withRoot(std::make_shared<kit::ViewController>());
        navigation->setNavigationBarHidden(true);
        show(navigation);
        navigation->push(std::move(screen), false);
        runFor(0.1);
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    size_t logged(const std::string& action) const
    {
        size_t count = 0;
        for (const auto& name : actions())
            count += name == action;
        return count;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(kit::AppPaths::documents() / name); }

    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::vector<std::pair<std::optional<std::string>, std::string>> badges;
    std::vector<bool> banner;
};
