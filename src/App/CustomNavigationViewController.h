// CustomNavigationViewController: the floating video player's placer and the
// screen tracker.
//
// The app delegate holds one instance (navigationVC); it is never shown as a
// screen. As the video player's delegate it moves the player's view, which
// sits directly in the key window, between full screen, a small corner above
// the banner and the tab bar, and a parked place off the left edge. The
// parked and corner places are computed once, at first use; on a screen
// without the tab bar the corner goes down as far as the banner did
// (setMinimizedDrop), so no gap opens above the banner.
//
// As the screen tracker, trackScreenEvent turns a screen's report into one
// plain GET of the settings' tracking URL (reply discarded, nothing rendered
// or run) and the analytics action named after the screen. A report whose
// hit text is not a URL sends neither. Main thread only.
#pragma once

#include "Video/PlayerVCDelegate.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class View;
}

class CustomNavigationViewController : public kit::NavigationController, public PlayerVCDelegate {
public:
    static constexpr double trackingTimeoutSeconds = 60;
    static constexpr double moveDuration = 0.3;

    // Takes the player screen's view, parks it off screen at full size, makes
    // this the player's delegate and puts the view in the key window (when
    // there is one). Calling it again re-parks the same view.
    void setupPlayerView();
    const std::shared_ptr<kit::View>& playerView() const { return m_playerView; }

    // A tab's navigation controller: its first screen carries the side-menu
    // button (TabMenuButton), placed whenever this lays out.
    bool showsMenuButton = false;
    void viewDidLayoutSubviews() override;

    void animatePlayerView(stateOfVC state) override;
    void movePlayerView(stateOfVC state, double offset) override;
    kit::Point playerOriginForPan(double fraction) const override;
    // After a minimize, gives the view the full screen size at the
    // full-screen origin; otherwise nothing.
    void resetPlayerFrame();
    bool isNeedToResetPlayerFrame() const { return m_isNeedToResetPlayerFrame; }

    kit::Point hiddenInitOrigin();
    kit::Point hiddenOrigin();
    kit::Point minimizedOrigin();
    // How far below minimizedOrigin the corner player sits now; a player in
    // the corner moves at once.
    void setMinimizedDrop(double drop);
    double minimizedDrop() const { return m_minimizedDrop; }
    static constexpr kit::Point fullScreenOrigin { 0, 0 };

    // Reports a screen: the tracking hit and the analytics action, both only
    // while user tracking is on.
    void trackScreenEvent(const std::string& screen, const std::string& event);

    // The hit text for a screen and an event: tracking URL, "&app=", app
    // name, "&v=", the screen as given, "&e=", the encoded event.
    static std::string trackingHitText(std::string_view screen, std::string_view event);
    // Percent-encodes exactly the characters "!*'();:@&=+$,/?%#[]| " (space
    // included); everything else, non-ASCII letters too, stays as it is.
    static std::string encodeTrackingEvent(std::string_view event);

private:
    std::shared_ptr<kit::View> m_playerView;
    bool m_isNeedToResetPlayerFrame = false;
    std::optional<kit::Point> m_hiddenInitOrigin;
    std::optional<kit::Point> m_hiddenOrigin;
    std::optional<kit::Point> m_minimizedOrigin;
    double m_minimizedDrop = 0;
};
