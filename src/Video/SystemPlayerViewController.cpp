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

constexpr double kBarHeight = 44;
constexpr double kMargin = 16;
constexpr double kButtonSide = 44;
constexpr double kTimeWidth = 52;
// How often the bar and the times follow playback.
constexpr double kTimeInterval = 0.25;

std::string clockText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    return Utils::formatDuration(static_cast<long long>(std::floor(seconds)));
}

// The screen's root: the picture fills it, a bar of controls sits inside
// the safe area at the top and one at the bottom.
class SystemPlayerRootView : public kit::View {
public:
    SystemPlayerRootView() { setBackgroundColor(kit::Color::black()); }

    std::shared_ptr<kit::View> picture, topBar, bottomBar;
    std::shared_ptr<kit::View> done, playPause, played, position, remaining;

    void layoutSubviews() override
    {
        kit::View::layoutSubviews();
        kit::Rect area = bounds();
        kit::EdgeInsets safe = safeAreaInsets();
        picture->setFrame(area);
        topBar->setFrame({0, 0, area.width(), safe.top + kBarHeight});
        done->setFrame({kMargin + safe.left, safe.top, 64, kBarHeight});
        double bottom = area.height() - safe.bottom - kBarHeight;
        bottomBar->setFrame({0, bottom, area.width(), kBarHeight + safe.bottom});
        double x = kMargin / 2 + safe.left;
        double right = area.width() - kMargin - safe.right;
        playPause->setFrame({x, 0, kButtonSide, kButtonSide});
        played->setFrame({x + kButtonSide, 0, kTimeWidth, kBarHeight});
        remaining->setFrame({right - kTimeWidth, 0, kTimeWidth, kBarHeight});
        double barX = x + kButtonSide + kTimeWidth + 8;
        position->setFrame({barX, 0, std::max(0.0, right - kTimeWidth - 8 - barX), kBarHeight});
    }
};

std::shared_ptr<kit::Label> timeLabel(kit::TextAlignment alignment)
{
    auto label = std::make_shared<kit::Label>();
    label->setFont(appFont("-Regular", 12));
    label->setTextColor(kit::Color::white());
    label->setTextAlignment(alignment);
    label->setText(clockText(0));
    return label;
}

} // namespace

void SystemPlayerViewController::setPlayer(kit::PlayerPtr player)
{
    m_player = std::move(player);
    if (m_playerView)
        m_playerView->setPlayer(m_player);
    observePlayer();
}

void SystemPlayerViewController::loadView()
{
    auto root = std::make_shared<SystemPlayerRootView>();
    m_playerView = std::make_shared<kit::PlayerView>();
    m_playerView->setPlayer(m_player);
    root->picture = m_playerView;

    auto barColour = kit::Color::black().withAlpha(0.6);
    root->topBar = std::make_shared<kit::View>();
    root->topBar->setBackgroundColor(barColour);
    root->bottomBar = std::make_shared<kit::View>();
    root->bottomBar->setBackgroundColor(barColour);

    m_done = std::make_shared<kit::Button>();
    m_done->setTitle("Done");
    m_done->setTitleColor(kit::Color::white());
    m_done->titleLabel()->setFont(appFont("-Semibold", 15));
    m_done->addAction(kit::ControlEvent::TouchUpInside, kit::weakBind(*this, [](SystemPlayerViewController& self, kit::Control&) {
        if (self.m_player)
            self.m_player->pause();
        self.dismiss(true);
    }));
    root->done = m_done;

    m_playPause = std::make_shared<kit::Button>();
    m_playPause->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SystemPlayerViewController& self, kit::Control&) { self.togglePlay(); }));
    root->playPause = m_playPause;
    m_played = timeLabel(kit::TextAlignment::Right);
    root->played = m_played;
    m_remaining = timeLabel(kit::TextAlignment::Left);
    root->remaining = m_remaining;
    m_position = std::make_shared<kit::Slider>();
    m_position->minimumTrackTintColor = kit::Color::white();
    m_position->addAction(kit::ControlEvent::ValueChanged,
        kit::weakBind(*this, [](SystemPlayerViewController& self, kit::Control&) { self.seekToBar(); }));
    root->position = m_position;

    root->addSubview(m_playerView);
    root->addSubview(root->topBar);
    root->topBar->addSubview(m_done);
    root->addSubview(root->bottomBar);
    for (const auto& control : {root->playPause, root->played, root->position, root->remaining})
        root->bottomBar->addSubview(control);
    setView(root);
    showTime();
}

void SystemPlayerViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    VideoShell::shared().systemPlayerClosing();
}

void SystemPlayerViewController::observePlayer()
{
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
        kit::MediaTime duration = item ? item->duration() : kit::MediaTime::invalid();
        // At the end, play means from the start again.
        if (duration.isNumeric() && m_player->currentTime() >= duration)
            m_player->seek(kit::MediaTime::zero());
        m_player->play();
    }
    showTime();
}

void SystemPlayerViewController::seekToBar()
{
    if (m_player && m_position)
        m_player->seek(kit::MediaTime::fromSeconds(m_position->value(), 600));
}

void SystemPlayerViewController::showTime()
{
    if (!m_playPause)
        return;
    auto item = m_player ? m_player->currentItem() : nullptr;
    double played = m_player ? m_player->currentTime().seconds() : 0;
    kit::MediaTime duration = item ? item->duration() : kit::MediaTime::invalid();
    double total = duration.isNumeric() ? duration.seconds() : 0;
    m_showsPause = m_player && m_player->rate() != 0;
    m_playPause->setImage(kit::namedImage(m_showsPause ? "ic_pause.png" : "ic_play.png"));
    m_played->setText(clockText(played));
    m_remaining->setText(total > 0 ? "-" + clockText(std::max(0.0, total - played)) : clockText(0));
    m_position->setMaximumValue(std::max(total, 0.0));
    if (!m_position->isTracking())
        m_position->setValue(std::min(played, total));
    m_position->setEnabled(total > 0);
}
