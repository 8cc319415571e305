#include "kit/playback/PlayerView.h"

#include "kit/base/Clock.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/draw/ImageDrawing.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenUpdates.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// How often a player that plays is looked at while its next picture is
// still being decoded, or a still player just after it stopped.
constexpr double kWaitingInterval = 1.0 / 120;
constexpr double kFrameInterval = 1.0 / 30;
// A player that stands still is looked at only this often (a seek while
// paused shows within it).
constexpr double kStillInterval = 0.25;
// Looks without a new picture before a still player is looked at less often.
constexpr int kStillLooks = 3;
// A look lands this long after its picture's start, so the clock has passed it.
constexpr double kLookMargin = 0.0005;
// A size on screen is asked for once it has held this long. While the view
// moves or resizes, the size changes every frame, and each ask has the
// item's thread make every waiting picture again, on the cores those frames
// are drawn on; the pictures at hand are drawn scaled meanwhile.
constexpr double kSizeHolds = 0.05;
}

PlayerView::PlayerView() : PlayerView(Rect()) {}

PlayerView::PlayerView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::black());
}

PlayerView::~PlayerView() = default;

void PlayerView::setPlayer(PlayerPtr player)
{
    m_player = std::move(player);
    m_output = m_player ? std::make_unique<PlayerVideoOutput>(m_player) : nullptr;
    m_frame.reset();
    m_naturalSize = Size();
    m_askedWidth = m_askedHeight = 0;
    m_shownWidth = m_shownHeight = 0;
    m_drawn = false;
    m_timer.reset();
    m_stillLooks = 0;
    // A player that starts or stops is looked at now: a still one is looked
    // at only every quarter second, and the pictures due meanwhile would be
    // skipped to catch up.
    m_rateObserver = m_player ? NotificationCenter::defaultCenter().addObserver(Player::rateDidChangeNotification,
                                    weakBind(*this, [](PlayerView& self, const Notification&) { self.refresh(); }),
                                    m_player.get())
                              : ObserverToken();
    refresh();
    drawingChanged();
}

void PlayerView::drawingChanged()
{
    setNeedsDisplay();
    // A view off any window is drawn whole with the one it comes into.
    if (window())
        ScreenUpdates::contentsChanged(*this);
}

void PlayerView::lookIn(double seconds)
{
    // Quiet: a look that finds nothing new draws nothing; one that does says what changed.
    m_timer = Timer::scheduledQuiet(seconds, false, [this](Timer&) { refresh(); }); // owned: stops with the view
}

void PlayerView::setVideoGravity(Gravity gravity)
{
    m_gravity = gravity;
    drawingChanged();
}

void PlayerView::askForSize(int width, int height)
{
    if (width == m_askedWidth && height == m_askedHeight)
        return;
    m_askedWidth = width;
    m_askedHeight = height;
    if (m_output)
        m_output->setPictureSize(width, height);
}

void PlayerView::askForShownSize()
{
    if (m_shownWidth <= 0 || m_shownHeight <= 0)
        return;
    // The first size drawn is asked for at once: no move has started yet.
    if (m_askedWidth <= 0 || clock().monotonicNow() - m_shownSince >= kSizeHolds)
        askForSize(m_shownWidth, m_shownHeight);
}

void PlayerView::refresh()
{
    if (!m_player || !m_output)
        return;
    askForShownSize();
    if (m_naturalSize.width <= 0) {
        m_naturalSize = m_output->naturalSize();
        // It places the picture.
        if (m_naturalSize.width > 0 && m_frame)
            drawingChanged();
        // Until it is drawn, the view guesses its size on screen from its bounds.
        if (m_naturalSize.width > 0 && !m_drawn) {
            Rect rect = videoRect();
            double scale = Screen::main().scale();
            askForSize(int(std::lround(rect.width() * scale)), int(std::lround(rect.height() * scale)));
        }
    }
    const MediaTime time = m_player->currentTime();
    // Paused pictures change too (a seek), and taking one is cheap.
    if (auto frame = m_output->pixelBuffer(time); frame && frame != m_frame) {
        m_frame = frame;
        m_stillLooks = 0;
        setNeedsDisplay();
        ScreenUpdates::contentsChanged(*this);
    } else if (m_frame) {
        ++m_stillLooks;
    }
    const float rate = m_player->rate();
    if (rate > 0 && !m_player->isWaitingForData() && m_player->status() == Player::Status::ReadyToPlay) {
        if (auto next = m_output->nextPictureTime(time)) {
            double seconds = (next->seconds() - time.seconds()) / rate + kLookMargin;
            lookIn(std::clamp(seconds, kLookMargin, kStillInterval));
        } else {
            lookIn(kWaitingInterval);
        }
        return;
    }
    lookIn(m_frame && m_stillLooks >= kStillLooks ? kStillInterval : kFrameInterval);
}

Rect PlayerView::videoRect() const
{
    Size picture = m_naturalSize;
    if ((picture.width <= 0 || picture.height <= 0) && m_frame)
        picture = Size { double(m_frame->width()), double(m_frame->height()) };
    if (picture.width <= 0 || picture.height <= 0)
        return Rect();
    Rect area = bounds();
    if (m_gravity == Gravity::Resize)
        return area;
    double sx = area.size.width / picture.width;
    double sy = area.size.height / picture.height;
    double scale = m_gravity == Gravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    double width = picture.width * scale;
    double height = picture.height * scale;
    return Rect(area.origin.x + (area.size.width - width) / 2, area.origin.y + (area.size.height - height) / 2, width,
        height);
}

void PlayerView::draw(GraphicsContext& context, const Rect&)
{
    Rect rect = videoRect();
    if (rect.isEmpty())
        return;
    // The next pictures are made at the size this one takes up on screen.
    Rect onScreen = deviceRect(context.cairo(), rect);
    m_drawn = true;
    const int width = int(std::lround(onScreen.width())), height = int(std::lround(onScreen.height()));
    if (width != m_shownWidth || height != m_shownHeight) {
        m_shownWidth = width;
        m_shownHeight = height;
        m_shownSince = clock().monotonicNow();
    }
    askForShownSize();
    if (m_frame)
        drawPixels(context.cairo(), m_frame->data(), m_frame->width(), m_frame->height(), m_frame->stride(), rect, true);
}

} // namespace kit
