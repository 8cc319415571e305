#include "kit/playback/PlayerView.h"

#include "kit/draw/GraphicsContext.h"

#include <algorithm>

namespace kit {

namespace {
constexpr double kFrameInterval = 1.0 / 30;
// A player that stands still is looked at only this often (a seek while
// paused shows within it): every look is a turn of the run loop, and the
// window draws itself again after each.
constexpr double kStillInterval = 0.25;
// Looks without a new picture before a still player is looked at less often.
constexpr int kStillLooks = 3;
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
    m_image.reset();
    m_timer.reset();
    m_stillLooks = 0;
    if (m_player)
        lookEvery(kFrameInterval);
    refresh();
}

void PlayerView::lookEvery(double interval)
{
    if (m_timer && m_timer->interval() == interval)
        return;
    m_timer = Timer::scheduled(interval, true, [this](Timer&) { refresh(); }); // owned: stops with the view
}

void PlayerView::setVideoGravity(Gravity gravity)
{
    m_gravity = gravity;
    setNeedsDisplay();
}

void PlayerView::refresh()
{
    if (!m_player || !m_output)
        return;
    // Paused pictures change too (a seek), and taking one is cheap.
    if (auto frame = m_output->pixelBuffer(m_player->currentTime()); frame && frame != m_frame) {
        m_frame = frame;
        m_image = frame->toImage(); // once per picture, not per draw
        m_stillLooks = 0;
        setNeedsDisplay();
    } else if (m_frame) {
        ++m_stillLooks;
    }
    bool still = m_player->rate() == 0 || m_player->isWaitingForData();
    lookEvery(still && m_stillLooks >= kStillLooks ? kStillInterval : kFrameInterval);
}

Rect PlayerView::videoRect() const
{
    if (!m_frame || m_frame->width() <= 0 || m_frame->height() <= 0)
        return Rect();
    Rect area = bounds();
    if (m_gravity == Gravity::Resize)
        return area;
    double sx = area.size.width / m_frame->width();
    double sy = area.size.height / m_frame->height();
    double scale = m_gravity == Gravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    double width = m_frame->width() * scale;
    double height = m_frame->height() * scale;
    return Rect(area.origin.x + (area.size.width - width) / 2, area.origin.y + (area.size.height - height) / 2, width,
        height);
}

void PlayerView::draw(GraphicsContext& context, const Rect&)
{
    if (m_image)
        context.drawImage(*m_image, videoRect());
}

} // namespace kit
