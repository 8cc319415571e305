#include "kit/playback/PlayerView.h"

#include "kit/draw/GraphicsContext.h"

#include <algorithm>

namespace kit {

namespace {
constexpr double kFrameInterval = 1.0 / 30;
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
    m_timer.reset();
    if (m_player)
        m_timer = Timer::scheduled(kFrameInterval, true, [this](Timer&) { refresh(); }); // owned: stops with the view
    refresh();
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
        setNeedsDisplay();
    }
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
    if (!m_frame)
        return;
    if (auto image = m_frame->toImage())
        context.drawImage(*image, videoRect());
}

} // namespace kit
