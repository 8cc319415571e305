/*
 * Ties a tab bar to m_sections, a list that runs parallel to the base class's view controllers, so
 * setTabs has to come before lookups by type or title can find anything. Badges go from section
 * type to index to tab item. A tap stores the index found by title, and restoreSelectedIndex turns
 * such a number back into a selection. Remote-control events are first mapped to a RemoteAction
 * without side effects, and perform then passes playback actions to one callback shared by the
 * whole process.
 */
#include "App/CustomTabbarController.h"

#include "App/AppDelegate.h"
#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "Core/Constant.h"
#include "Core/QelUtils.h"
#include "Video/VideoPlayer.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "kit/base/Log.h"


using kit::RemoteControlEvent;

CustomTabbarController::RemoteAction CustomTabbarController::remoteControlAction(RemoteControlEvent::Subtype subtype,
    bool videoActive)
{
    // The same button means different things by player: NextTrack gives NextVideo while a video is
    // active, but Nothing for audio. Subtypes not listed here end in DefaultAction, which perform
    // only logs.
    switch (subtype) {
    case RemoteControlEvent::Play:
        return videoActive ? RemoteAction::ResumeVideo : RemoteAction::ResumeAudio;
    case RemoteControlEvent::Pause:
        return videoActive ? RemoteAction::PauseVideo : RemoteAction::PauseAudio;
    case RemoteControlEvent::NextTrack:
        return videoActive ? RemoteAction::NextVideo : RemoteAction::Nothing;
    case RemoteControlEvent::PreviousTrack:
        return RemoteAction::Nothing;
    default:
        return RemoteAction::DefaultAction;
    }
}

std::function<void(CustomTabbarController::RemoteAction)>& CustomTabbarController::remoteActionPerformer()
{
    // Created empty on the first call and returned by reference, so a caller installs its handler
    // by assigning to the result. A later assignment replaces the earlier handler for every
    // controller.
    static std::function<void(RemoteAction)> performer;
    return performer;
}

void CustomTabbarController::setTabs(std::vector<std::shared_ptr<kit::ViewController>> tabs,
    std::vector<PlaylistItem> sections)
{
    m_sections = std::move(sections);
    setViewControllers(std::move(tabs));
}

std::vector<std::string> CustomTabbarController::tabTypes() const
{
    std::vector<std::string> types;
    for (const auto& section : m_sections)
        types.push_back(section.type);
    return types;
}

int CustomTabbarController::indexOfType(const std::string& type) const
{
    // Bounded by both lists, so a result other than -1 is valid in either one and setBadgeValue
    // can index the controllers without another check. With duplicate types the lowest index wins.
    for (size_t index = 0; index < m_sections.size() && index < viewControllers().size(); ++index)
        if (m_sections[index].type == type)
            return static_cast<int>(index);
    return -1;
}

void CustomTabbarController::setBadge(const std::string& value, const std::string& type) { setBadgeValue(type, value); }

void CustomTabbarController::removeBadge(const std::string& type) { setBadgeValue(type, std::nullopt); }

void CustomTabbarController::setBadgeValue(const std::string& type, std::optional<std::string> value)
{
    int index = indexOfType(type);
    if (index < 0)
        return;
    auto& tab = viewControllers()[static_cast<size_t>(index)];
    // An empty optional clears the badge, which is how removeBadge works.
    tab->tabBarItem().badgeValue = value;
    // The wrapped first screen has a tab item of its own, so it gets the same value and the two
    // stay in step. The empty check comes first because front() on an empty vector is undefined.
    if (auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(tab); navigation && !navigation->viewControllers().empty())
        navigation->viewControllers().front()->tabBarItem().badgeValue = value;
    tabBar()->setNeedsLayout();
}

void CustomTabbarController::restoreSelectedIndex(long long storedIndex)
{
    if (viewControllers().empty())
        return;
    // Compared as long long before the narrowing to int, which could turn 4294967297 into 1. With
    // three tabs, 0 to 2 are kept, while -1 and 3 select tab 0.
    bool inside = storedIndex >= 0 && storedIndex < static_cast<long long>(viewControllers().size());
    setSelectedIndex(inside ? static_cast<int>(storedIndex) : 0);
}

void CustomTabbarController::viewDidLoad()
{
    kit::TabBarController::viewDidLoad();
    auto& defaults = kit::UserDefaults::standard();
    auto key = defaults.stringForKey(AppDelegate::initKey);
    // An existing non-empty value is left as it is, so the default is written only when nothing
    // usable is stored.
    if (!key || key->empty()) {
        defaults.setString(AppDelegate::initKey, AppDelegate::initKeyValue);
        defaults.synchronize();
    }
}

unsigned CustomTabbarController::supportedInterfaceOrientations() const
{
    // Despite being const, this query has side effects: each call runs allowAllOrientations, and a
    // call outside full screen may also reset the screen constants.
    appDelegate().allowAllOrientations();
    if (VideoPlayer::shared()->state() == stateOfVC::fullScreen) {
        if (auto selected = selectedViewController())
            return selected->supportedInterfaceOrientations();
        return kit::InterfaceOrientationMask::AllButUpsideDown;
    }
    auto bounds = screenBounds();
    // Bounds of 844 by 390 reset the constants before portrait is reported, while 390 by 844
    // leaves them alone.
    if (bounds.size.width > bounds.size.height)
        resetScreenConstants();
    return kit::InterfaceOrientationMask::Portrait;
}

bool CustomTabbarController::shouldAutorotate() const
{
    auto selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : false;
}

void CustomTabbarController::remoteControlReceived(const RemoteControlEvent& event)
{
    if (event.type != RemoteControlEvent::RemoteControl)
        return;
    // Whether a video is active is asked anew for each event, so the choice between video and
    // audio follows the state at that moment.
    perform(remoteControlAction(event.subtype, QelUtils::isVideoPlayerActive()));
}

void CustomTabbarController::perform(RemoteAction action)
{
    switch (action) {
    case RemoteAction::Nothing:
        return;
    case RemoteAction::DefaultAction:
        KIT_LOG_INFO() << "default action";
        return;
    default:
        // Reached by the five playback actions. The test is needed because calling an empty
        // std::function throws.
        if (auto& performer = remoteActionPerformer())
            performer(action);
        return;
    }
}

void CustomTabbarController::didSelectItem(const kit::TabBarItem& item, int /*index*/)
{
    // The first built tab whose section has this title, so two tabs of the
    // same title both remember the first; an unknown title stores the tab
    // count, which restores as the first tab.
    size_t index = 0;
    while (index < m_sections.size() && m_sections[index].title != item.title)
        ++index;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger(AppDelegate::lastSelectedTabKey, static_cast<long long>(index));
    defaults.synchronize();
    // The title is the suffix of the action name, so a tab without one is stored but not logged.
    if (!item.title.empty())
        AnaEvent::logEvent(AnalyticsActions::tabbarSelectedPrefix + item.title);
}
