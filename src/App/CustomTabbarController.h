// CustomTabbarController: the app's root after start-up, with one tab per
// item of the settings' tab list whose screen could be made.
//
// It remembers which tab the user picks (by title, among the tabs actually
// built), puts badges on tabs by section type, keeps itself in portrait
// unless the video player is full screen, and is the default receiver of
// remote-control events (play, pause, next; previous is ignored). Badges and
// the remembered index count only the built tabs, so a section left out of
// the build never shifts them onto a neighbouring tab.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/TabBarController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CustomTabbarController : public kit::TabBarController {
public:
    // What a remote-control event does.
    enum class RemoteAction { ResumeVideo, PauseVideo, NextVideo, ResumeAudio, PauseAudio, Nothing, DefaultAction };
    static RemoteAction remoteControlAction(kit::RemoteControlEvent::Subtype subtype, bool videoActive);
    // Carries out the play, pause and next actions; the players install it
    // (they own playback). Without one, those actions do nothing.
    static std::function<void(RemoteAction)>& remoteActionPerformer();

    // The built tabs (each already wrapped in its navigation controller) and
    // the tab-list section each came from, in the same order.
    void setTabs(std::vector<std::shared_ptr<kit::ViewController>> tabs, std::vector<PlaylistItem> sections);
    std::vector<std::string> tabTypes() const;
    // The built tab of a section type, or -1.
    int indexOfType(const std::string& type) const;

    // Puts `value` as the badge on the first tab of that section type; no
    // such tab: nothing.
    void setBadge(const std::string& value, const std::string& type);
    void removeBadge(const std::string& type);

    // Selects the remembered tab; an index outside the built tabs selects
    // the first one.
    void restoreSelectedIndex(long long storedIndex);

    void viewDidLoad() override;
    bool canBecomeFirstResponder() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;
    void didSelectItem(const kit::TabBarItem& item, int index) override;

private:
    void perform(RemoteAction action);
    void setBadgeValue(const std::string& type, std::optional<std::string> value);

    std::vector<PlaylistItem> m_sections;
};
