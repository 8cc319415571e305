/*
 * Builds a row of five playback buttons in code and turns taps into requests to the player.
 * loadNib creates the buttons with their tags, and handleControl picks the action from the tag and
 * logs it. The play state and the mode flags live with the delegate, not in the cell, so the
 * refresh methods and the toggles ask for them anew on each call. The buttons are held weakly and
 * locked before use, and without a delegate a tap changes nothing in the row.
 */
#include "Video/VideoControlPlayerViewCell.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Video/DetailCellLook.h"
#include "Video/PlayerNotifications.h"
#include "Video/PlayerQueue.h"
#include "Video/VideoActions.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Nib.h"

#include <algorithm>

namespace {

constexpr double rowHeight = 90;
constexpr double playSize = 70;
constexpr double smallSize = 44;

std::shared_ptr<kit::Button> makeControlButton(int tag, kit::Rect frame)
{
    auto button = kit::Button::make();
    button->setFrame(frame);
    button->setTag(tag);
    // Both side margins flex, so the group keeps to the middle when the backdrop is resized from
    // the width it was built for.
    button->setAutoresizingMask(kit::Autoresizing::FlexibleLeftMargin | kit::Autoresizing::FlexibleRightMargin);
    return button;
}

} // namespace

VideoControlPlayerViewCell::VideoControlPlayerViewCell()
    : kit::TableViewCell(kit::TableViewCell::Style::Default, nibName)
{
}

void VideoControlPlayerViewCell::registerNib()
{
    // The check lets registerNib be called repeatedly: the factory goes in once under nibName and
    // makes a new cell each time it runs.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, [](kit::Responder*) { return loadNib(); });
}

std::shared_ptr<kit::View> VideoControlPlayerViewCell::loadNib()
{
    const double width = screenBounds().width();
    auto cell = std::make_shared<VideoControlPlayerViewCell>();
    cell->setFrame({ 0, 0, width, rowHeight });
    cell->contentView()->setFrame(cell->bounds());
    auto backdrop = std::make_shared<kit::View>(kit::Rect { 0, 0, width, rowHeight });
    backdrop->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    cell->contentView()->addSubview(backdrop);

    // Shuffle, previous, play, next, repeat, centred on the play button.
    const double centre = width / 2;
    const double middle = rowHeight / 2;
    // The step is at most 70 and shrinks on narrow screens until the outer buttons just reach the
    // row's edges. At width 320 it is (320 - 70) / 4 = 62.5, which puts the left edge of shuffle
    // at 160 - 125 - 35 = 0; at 375 the quotient is 76.25, so 70 is used.
    const double step = std::min(70.0, (width - playSize) / 4);
    // The offset runs from the row's centre to the button's centre, hence the half size taken off
    // both coordinates of the frame.
    auto place = [&](int tag, double offset, double size) {
        auto button = makeControlButton(tag, { centre + offset - size / 2, middle - size / 2, size, size });
        button->addAction(kit::ControlEvent::TouchUpInside,
            kit::weakBind(*cell, [](VideoControlPlayerViewCell& self, kit::Control& sender) { self.handleControl(sender.tag()); }));
        backdrop->addSubview(button);
        return button;
    };
    // The extra playSize / 2 - smallSize / 2 (13) makes up for play being larger, so the gaps
    // between neighbours are all step - 44. With a step of 70, shuffle is centred 153 left of the
    // middle and previous 83, leaving 26 between buttons.
    cell->btnShuffle = place(shuffle, -2 * step - playSize / 2 + smallSize / 2, smallSize);
    cell->btnFardward = place(previous, -step - playSize / 2 + smallSize / 2, smallSize);
    cell->btnPlay = place(play, 0, playSize);
    cell->btnNext = place(next, step + playSize / 2 - smallSize / 2, smallSize);
    cell->btnRepeat = place(repeat, 2 * step + playSize / 2 - smallSize / 2, smallSize);
    cell->controlView = backdrop;
    // Must come after the fields above are set: awakeFromNib reaches the views through them and
    // silently skips those it cannot lock.
    cell->awakeFromNib();
    return cell;
}

void VideoControlPlayerViewCell::awakeFromNib()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    setBackgroundColor(theme.bgColorNavigationBar);
    contentView()->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto backdrop = controlView.lock())
        backdrop->setBackgroundColor(theme.bgColor);
    if (auto button = btnPlay.lock()) {
        // Pause is only the starting glyph; refreshPlayButton replaces it with the one that fits
        // the player's state.
        DetailCellLook::setGlyph(*button, "pause", 65);
        button->setTitleColor(DetailCellLook::highlightColor());
        button->setBackgroundColor(kit::Color::white());
        // Half of playSize, which makes the square button a circle; change the two together.
        button->layer().cornerRadius = 35;
    }
    if (auto button = btnShuffle.lock()) {
        DetailCellLook::setGlyph(*button, "shuffle", 22);
        button->setTitleColor(DetailCellLook::textColor());
    }
    const std::pair<std::weak_ptr<kit::Button>, const char*> others[] = {
        { btnFardward, "backward-step" }, { btnNext, "forward-step" }, { btnRepeat, "repeat" }
    };
    for (const auto& [weakButton, glyph] : others) {
        if (auto button = weakButton.lock()) {
            DetailCellLook::setGlyph(*button, glyph, 22);
            button->setTitleColor(DetailCellLook::textColor());
        }
    }
    observePlayerStatus();
}

void VideoControlPlayerViewCell::observePlayerStatus()
{
    // The handler ignores the notification's content and asks the delegate for the state. The
    // token stays in a member because the observation is tied to it.
    m_statusObserver = kit::NotificationCenter::defaultCenter().addObserver(PlayerNotifications::updateStatus,
        kit::weakBind(*this, [](VideoControlPlayerViewCell& self, const kit::Notification&) {
            KIT_LOG_INFO() << "PlayerUpdateStatusNotify";
            self.refreshPlayButton();
        }));
}

void VideoControlPlayerViewCell::setPlayGlyph(bool playing)
{
    // Replaces just the title; the colours and the corner radius set in awakeFromNib stay.
    if (auto button = btnPlay.lock())
        button->setTitle(DetailCellLook::glyph(playing ? "pause" : "play"));
}

void VideoControlPlayerViewCell::refreshPlayButton()
{
    auto player = m_delegate.lock();
    // With the delegate gone this counts as not playing, so the play glyph shows.
    setPlayGlyph(player && player->controlRowIsPlaying());
}

namespace {

void colour(const std::weak_ptr<kit::Button>& weakButton, bool on)
{
    if (auto button = weakButton.lock())
        button->setTitleColor(on ? DetailCellLook::highlightColor() : DetailCellLook::textColor());
}

} // namespace

// Besides colouring the buttons, this writes to the queue so that the two modes exclude each
// other. Shuffle is tested first and wins: with both flags on, shuffle is highlighted, repeat goes
// plain and the repeat flag is cleared.
void VideoControlPlayerViewCell::refreshModes()
{
    // The locked pointer is kept for the whole method because the queue is a reference obtained
    // from the player.
    auto player = m_delegate.lock();
    if (!player)
        return;
    auto& queue = player->controlRowQueue();
    if (queue.isShufflePlay()) {
        colour(btnShuffle, true);
        colour(btnRepeat, false);
        queue.setRepeatPlay(false);
    } else if (queue.isRepeatPlay()) {
        colour(btnRepeat, true);
        colour(btnShuffle, false);
        queue.setShufflePlay(false);
    } else {
        colour(btnShuffle, false);
    }
}

void VideoControlPlayerViewCell::handleControl(int tag)
{
    // Each event is logged after its action and also when there is no player to carry it out. A
    // tag outside the enum does nothing and logs nothing.
    switch (tag) {
    case shuffle:
        toggleShuffle();
        AnaEvent::logEvent(VideoActions::controlShuffleClicked);
        break;
    case previous:
        if (auto player = m_delegate.lock())
            player->controlRowPrevious();
        AnaEvent::logEvent(VideoActions::controlBackwardClicked);
        break;
    case play:
        togglePlay();
        AnaEvent::logEvent(VideoActions::controlToggleClicked);
        break;
    case next:
        if (auto player = m_delegate.lock())
            player->controlRowNext();
        AnaEvent::logEvent(VideoActions::controlNextClicked);
        break;
    case repeat:
        toggleRepeat();
        AnaEvent::logEvent(VideoActions::controlRepeatClicked);
        break;
    default:
        break;
    }
}

void VideoControlPlayerViewCell::toggleShuffle()
{
    auto player = m_delegate.lock();
    if (!player)
        return;
    auto& queue = player->controlRowQueue();
    // Switching shuffle off leaves repeat alone, as it was already off if the modes were kept
    // exclusive; only switching it on has to clear the other mode.
    if (queue.isShufflePlay()) {
        colour(btnShuffle, false);
        queue.setShufflePlay(false);
        return;
    }
    colour(btnShuffle, true);
    colour(btnRepeat, false);
    queue.setShufflePlay(true);
    queue.setRepeatPlay(false);
}

void VideoControlPlayerViewCell::toggleRepeat()
{
    auto player = m_delegate.lock();
    if (!player)
        return;
    auto& queue = player->controlRowQueue();
    // Mirrors toggleShuffle. With shuffle on, a tap on repeat ends with repeat on and highlighted
    // and shuffle off and plain; a second tap leaves both off.
    if (queue.isRepeatPlay()) {
        colour(btnRepeat, false);
        queue.setRepeatPlay(false);
        return;
    }
    colour(btnRepeat, true);
    colour(btnShuffle, false);
    queue.setShufflePlay(false);
    queue.setRepeatPlay(true);
}

void VideoControlPlayerViewCell::togglePlay()
{
    auto player = m_delegate.lock();
    if (!player)
        return;
    // The glyph follows the request at once, without waiting for the status notification, which
    // later sets it again from the player's actual state.
    if (player->controlRowIsPlaying()) {
        player->controlRowPause();
        setPlayGlyph(false);
        return;
    }
    player->controlRowResume();
    setPlayGlyph(true);
}

