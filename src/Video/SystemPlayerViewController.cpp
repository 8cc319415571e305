/*
 * Shows a media player's picture between two bars of controls and keeps those controls in step
 * with playback. The player may be set before or after the view loads: setPlayer passes it to an
 * existing picture view, and loadView picks up one set earlier. User actions go to the player,
 * while showTime reads the player's state back into the button, times and position bar. It runs
 * after a player change, a load or a play toggle, and from the periodic observer.
 */
#include "Video/SystemPlayerViewController.h"

#include "Core/Utils.h"
#include "Video/VideoShell.h"
#include "Views/AppFont.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/playback/PlayerItem.h"
#include "kit/playback/PlayerView.h"
#include "kit/ui/Color.h"

#include <cmath>

namespace {

// Height of the controls' strip alone; layoutSubviews adds the safe area inset to it.
constexpr double kBarHeight = 44;
constexpr double kMargin = 16;
constexpr double kButtonSide = 44;
constexpr double kTimeWidth = 52;
// How often the bar and the times follow playback.
constexpr double kTimeInterval = 0.25;

// Not-a-number, infinite and negative times count as zero, since casting a non-finite double to an
// integer is undefined. Fractions are dropped, so 59.9 shows as 59 seconds.
std::string systemPlayerClockText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    return Utils::formatDuration(static_cast<long long>(std::floor(seconds)));
}

// The screen's root: the picture fills it, a bar of controls sits inside
// the safe area at the top and one at the bottom.
class SystemPlayerRootView : public kit::View {
public:
    // The order matters: loadView fills this by position, and since all the members have one type,
    // two swapped views would still compile and land in each other's place.
    struct Parts {
        std::shared_ptr<kit::View> picture, done, playPause, played, position, remaining;
    };

    explicit SystemPlayerRootView(Parts parts)
        : m_parts(std::move(parts))
    {
        setBackgroundColor(kit::Color::black());
        auto barColour = kit::Color::black().withAlpha(0.6);
        m_topBar->setBackgroundColor(barColour);
        m_bottomBar->setBackgroundColor(barColour);
        // The picture goes in first so that the translucent bars lie over it.
        addSubview(m_parts.picture);
        addSubview(m_topBar);
        m_topBar->addSubview(m_parts.done);
        addSubview(m_bottomBar);
        for (const auto& control : { m_parts.playPause, m_parts.played, m_parts.position, m_parts.remaining })
            m_bottomBar->addSubview(control);
    }

    void layoutSubviews() override
    {
        kit::View::layoutSubviews();
        kit::Rect area = bounds();
        kit::EdgeInsets safe = safeAreaInsets();
        m_parts.picture->setFrame(area);
        // The bar's background runs up under the safe area while Done starts below it: with a top
        // inset of 20 the bar is 64 high and the button sits at 20.
        m_topBar->setFrame({0, 0, area.width(), safe.top + kBarHeight});
        m_parts.done->setFrame({kMargin + safe.left, safe.top, 64, kBarHeight});
        // With a height of 800 and a bottom inset of 34, the bar starts at 722 and is 78 high,
        // reaching the screen's edge. Its controls use the upper 44.
        double bottom = area.height() - safe.bottom - kBarHeight;
        m_bottomBar->setFrame({0, bottom, area.width(), kBarHeight + safe.bottom});
        double x = kMargin / 2 + safe.left;
        double right = area.width() - kMargin - safe.right;
        m_parts.playPause->setFrame({x, 0, kButtonSide, kButtonSide});
        m_parts.played->setFrame({x + kButtonSide, 0, kTimeWidth, kBarHeight});
        m_parts.remaining->setFrame({right - kTimeWidth, 0, kTimeWidth, kBarHeight});
        double barX = x + kButtonSide + kTimeWidth + 8;
        // The position bar takes the width left between the two times. At 400 wide without side
        // insets it starts at 112 and is 212 wide; the lower limit of zero keeps a narrow screen
        // from giving a negative width.
        m_parts.position->setFrame({barX, 0, std::max(0.0, right - kTimeWidth - 8 - barX), kBarHeight});
    }

private:
    Parts m_parts;
    std::shared_ptr<kit::View> m_topBar = std::make_shared<kit::View>();
    std::shared_ptr<kit::View> m_bottomBar = std::make_shared<kit::View>();
};

std::shared_ptr<kit::Label> systemPlayerTimeLabel(kit::TextAlignment alignment)
{
    auto label = std::make_shared<kit::Label>();
    label->setFont(appFont("-Regular", 12));
    label->setTextColor(kit::Color::white());
    label->setTextAlignment(alignment);
    label->setText(systemPlayerClockText(0));
    return label;
}

} // namespace

void SystemPlayerViewController::setPlayer(kit::PlayerPtr player)
{
    m_player = std::move(player);
    if (m_playerView)
        m_playerView->setPlayer(m_player);
    // Runs also without a view, so the observer belongs to the new player even when loadView comes
    // later.
    observePlayer();
}

void SystemPlayerViewController::loadView()
{
    m_playerView = std::make_shared<kit::PlayerView>();
    m_playerView->setPlayer(m_player);

    m_done = std::make_shared<kit::Button>();
    m_done->setTitle("Done");
    m_done->setTitleColor(kit::Color::white());
    m_done->titleLabel()->setFont(appFont("-Semibold", 15));
    // Pauses before dismissing, because the player was handed in from outside and
    // viewWillDisappear does not stop it.
    m_done->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*this, [](SystemPlayerViewController& self, kit::Control&) {
        if (self.m_player)
            self.m_player->pause();
        self.dismiss(true);
    }));

    m_playPause = std::make_shared<kit::Button>();
    m_playPause->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SystemPlayerViewController& self, kit::Control&) { self.togglePlay(); }));
    // The played time is aligned right and the remaining time left, so both texts sit against the
    // position bar between them.
    m_played = systemPlayerTimeLabel(kit::TextAlignment::Right);
    m_remaining = systemPlayerTimeLabel(kit::TextAlignment::Left);
    m_position = std::make_shared<kit::Slider>();
    m_position->minimumTrackTintColor = kit::Color::white();
    m_position->addAction(kit::ControlEvent::ValueChanged,
        kit::weakBind(*this, [](SystemPlayerViewController& self, kit::Control&) { self.seekToBar(); }));

    setView(std::make_shared<SystemPlayerRootView>(SystemPlayerRootView::Parts {
        m_playerView, m_done, m_playPause, m_played, m_position, m_remaining }));
    // A showTime call made before loading returned early, so the new controls get their first
    // state here.
    showTime();
}

void SystemPlayerViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    VideoShell::shared().systemPlayerClosing();
}

void SystemPlayerViewController::observePlayer()
{
    // The old token is dropped before the player is tested, so setting a null player leaves no
    // token behind.
    m_timeObserver.reset();
    if (m_player)
        m_timeObserver = m_player->addPeriodicTimeObserver(kit::MediaTime::fromSeconds(kTimeInterval, 600),
            kit::weakBind(*this, [](SystemPlayerViewController& self, const kit::MediaTime&) { self.showTime(); }));
    showTime();
}

void SystemPlayerViewController::togglePlay()
{
    if (!m_player)
        return;
    if (m_player->rate() != 0) {
        m_player->pause();
    } else {
        auto item = m_player->currentItem();
        // Without an item the duration is invalid, which skips the rewind below; play is still
        // called.
        kit::MediaTime duration = item ? item->duration() : kit::MediaTime::invalid();
        // At the end, play means from the start again.
        if (duration.isNumeric() && m_player->currentTime() >= duration)
            m_player->seek(kit::MediaTime::zero());
        m_player->play();
    }
    // Updates the button at once instead of waiting for the next observer call.
    showTime();
}

void SystemPlayerViewController::seekToBar()
{
    // The bar's value is already in seconds, because showTime sets its maximum to the clip's
    // length in seconds.
    if (m_player && m_position)
        m_player->seek(kit::MediaTime::fromSeconds(m_position->value(), 600));
}

void SystemPlayerViewController::showTime()
{
    // The button stands for all the controls: loadView makes the rest after it and calls showTime
    // only once they all exist.
    if (!m_playPause)
        return;
    auto item = m_player ? m_player->currentItem() : nullptr;
    double played = m_player ? m_player->currentTime().seconds() : 0;
    kit::MediaTime duration = item ? item->duration() : kit::MediaTime::invalid();
    // Zero stands for an unknown length. The remaining time then shows zero without a minus sign
    // and the position bar is disabled.
    double total = duration.isNumeric() ? duration.seconds() : 0;
    m_showsPause = m_player && m_player->rate() != 0;
    m_playPause->setImage(kit::namedImage(m_showsPause ? "ic_pause.png" : "ic_play.png"));
    m_played->setText(systemPlayerClockText(played));
    // Both times are rounded down separately, so they can add up to a second less than the length:
    // 30.4 of 90 seconds shows 30 played and 59 left.
    m_remaining->setText(total > 0 ? "-" + systemPlayerClockText(std::max(0.0, total - played)) : systemPlayerClockText(0));
    m_position->setMaximumValue(std::max(total, 0.0));
    // While the user drags the bar its value is left alone, or the periodic update would pull it
    // back to the playback position.
    if (!m_position->isTracking())
        m_position->setValue(std::min(played, total));
    m_position->setEnabled(total > 0);
}
