/*
 * Plays one audio file at a time and draws its waveform beside a play/pause control. setAsset()
 * clears the old file, makes a player and starts drawWaveform(), which works on another thread and
 * brings two pictures back to the main queue. m_generation ties each answer to the request that
 * began it. Starting, pausing, stopping and reaching the end all go through updateProgressTimer(),
 * which keeps redraws coming while sound plays. draw() reads the player's time afresh, so a redraw
 * is enough to move the played part.
 */
#include "kit/playback/WaveformPlayerView.h"

#include "kit/base/Queue.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/GraphicsContext.h"
#include "kit/media/WaveformAnalyzer.h"
#include "kit/media/WaveformImageRenderer.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Touch.h"

#include <algorithm>
#include <optional>

namespace kit {

namespace {

// Seconds between redraws, about 0.033. It sets how smoothly the played part grows, not where it
// stands.
constexpr double progressInterval = 1.0 / 30;

} // namespace

std::shared_ptr<WaveformPlayerView> WaveformPlayerView::make(const Rect& frame, std::string url, Color baseColor,
    Color progressColor)
{
    // The worker's answer holds the view weakly, so the view is shared first.
    auto view = std::make_shared<WaveformPlayerView>(frame, baseColor, progressColor);
    view->setAsset(std::move(url));
    return view;
}

WaveformPlayerView::WaveformPlayerView(const Rect& frame, Color baseColor, Color progressColor)
    : View(frame), m_baseColor(baseColor), m_progressColor(progressColor)
{
    // draw() paints no background, so what lies behind the view has to show through.
    setOpaque(false);
}

WaveformPlayerView::~WaveformPlayerView() = default;

// Bounds 300 wide from x 0 give x 44 and width 256. A view narrower than the control gives width
// 0, which drawWaveform() and seekToTouch() check for.
Rect WaveformPlayerView::waveformRect() const
{
    Rect b = bounds();
    double width = std::max(0.0, b.size.width - controlWidth);
    return {b.origin.x + controlWidth, b.origin.y, width, b.size.height};
}

void WaveformPlayerView::resetWaveform()
{
    // Comes before the player is dropped, since stop() acts through m_player.
    stop();
    m_player.reset();
    m_basePicture.reset();
    m_progressPicture.reset();
    // Makes an answer still on its way stale, so it cannot bring the old pictures back.
    ++m_generation;
    setNeedsDisplay();
}

void WaveformPlayerView::setAsset(std::string url)
{
    resetWaveform();
    m_url = std::move(url);
    loadPlayer();
}

// The waveform is drawn even when no player could be made, because the analyzer reads the file by
// itself; onError may then be called by each of the two.
void WaveformPlayerView::loadPlayer()
{
    if (m_url.empty())
        return;
    MediaError error;
    m_player = AudioPlayer::make(m_url, &error);
    if (!m_player) {
        if (onError)
            onError(error);
    } else {
        // At the end of the file nobody calls pause() or stop(), so this brings back the play
        // triangle.
        m_player->onFinishPlaying = weakBind(*this, [](WaveformPlayerView& self, bool) { self.updateProgressTimer(); });
        m_player->prepareToPlay();
    }
    drawWaveform();
}

// Peaks and both colours come from a worker; the main queue takes the
// pictures only while the view still shows the same file at the same size.
void WaveformPlayerView::drawWaveform()
{
    Rect area = waveformRect();
    // Noted before the early return and before any result, so layoutSubviews() does not ask again
    // for the same size while the worker runs or after it failed.
    m_pictureSize = area.size;
    // Of two drawings under way the later one is shown, even if the earlier finishes last.
    uint64_t generation = ++m_generation;
    if (m_url.empty() || area.size.width <= 0 || area.size.height <= 0)
        return;
    WaveformImageRenderer::Configuration base;
    base.size = area.size;
    base.scale = Screen::main().scale();
    base.waveColor = m_baseColor;
    WaveformImageRenderer::Configuration progress = base;
    progress.waveColor = m_progressColor;
    auto show = weakBind(*this, [generation](WaveformPlayerView& self, ImagePtr basePicture, ImagePtr progressPicture,
                                    const std::optional<MediaError>& failure) {
        if (self.m_generation != generation)
            return;
        if (failure) {
            if (self.onError)
                self.onError(*failure);
            return;
        }
        self.m_basePicture = std::move(basePicture);
        self.m_progressPicture = std::move(progressPicture);
        self.setNeedsDisplay();
    });
    // The worker gets copies and touches no member, as the main thread may change them meanwhile.
    globalQueue().async([url = m_url, base, progress, show] {
        // One peak per pixel column: a width of 256 at scale 2 gives 512. A scale under 1 counts
        // as 1, and a sliver still gets one column.
        int columns = std::max(1, static_cast<int>(base.size.width * std::max(1.0, base.scale)));
        MediaError error;
        // Both pictures come from the same peaks, so they line up when draw() lays one over the
        // other.
        auto peaks = WaveformAnalyzer::peaks(url, columns, &error);
        ImagePtr basePicture = peaks ? WaveformImageRenderer::render(*peaks, base) : nullptr;
        ImagePtr progressPicture = peaks ? WaveformImageRenderer::render(*peaks, progress) : nullptr;
        std::optional<MediaError> failure;
        if (!peaks)
            failure = error;
        mainQueue().async([show, basePicture, progressPicture, failure]() mutable {
            show(basePicture, progressPicture, failure);
        });
    });
}

void WaveformPlayerView::layoutSubviews()
{
    View::layoutSubviews();
    // The old pictures stay until the new ones arrive and are drawn into the new rectangle
    // meanwhile.
    if (waveformRect().size != m_pictureSize && !m_url.empty())
        drawWaveform();
}

void WaveformPlayerView::play()
{
    if (m_player && m_player->play())
        updateProgressTimer();
}

void WaveformPlayerView::pause()
{
    if (m_player)
        m_player->pause();
    updateProgressTimer();
}

void WaveformPlayerView::stop()
{
    if (m_player)
        m_player->stop();
    updateProgressTimer();
}

bool WaveformPlayerView::isPlaying() const { return m_player && m_player->isPlaying(); }

double WaveformPlayerView::duration() const { return m_player ? m_player->duration() : 0; }

double WaveformPlayerView::currentTime() const { return m_player ? m_player->currentTime() : 0; }

void WaveformPlayerView::seek(double seconds)
{
    if (!m_player)
        return;
    // In a 90 second file, 120 goes to 90 and -5 to 0.
    m_player->setCurrentTime(std::clamp(seconds, 0.0, m_player->duration()));
    // While paused no timer runs, so the new position needs its own redraw.
    setNeedsDisplay();
}

// While playing, the played part grows on the run loop's clock.
void WaveformPlayerView::updateProgressTimer()
{
    // Needed on both paths, as the control changes shape at a start and at a stop.
    setNeedsDisplay();
    if (!isPlaying()) {
        m_progressTimer.reset();
        return;
    }
    // A timer already running is kept, so a second play() does not add another.
    if (!m_progressTimer)
        m_progressTimer = Timer::scheduled(progressInterval, true, [this](Timer&) {
            // Asked for before the check, so the last position is drawn too when playback has
            // ended.
            setNeedsDisplay();
            if (!isPlaying())
                m_progressTimer.reset();
        });
}

void WaveformPlayerView::seekToTouch(const Touch& touch)
{
    Rect area = waveformRect();
    if (area.size.width <= 0)
        return;
    // With the waveform 256 wide from x 44, a touch at 172 gives (172 - 44) / 256 = 0.5, which is
    // 45 seconds into a 90 second file. Touches past an end count as that end.
    double fraction = std::clamp((touch.location(this).x - area.origin.x) / area.size.width, 0.0, 1.0);
    seek(fraction * duration());
}

void WaveformPlayerView::touchesBegan(const std::vector<Touch*>& touches)
{
    if (touches.empty())
        return;
    // Where a touch begins settles the whole gesture: one begun on the control does not seek, and
    // one begun on the waveform does not toggle playback, even if it crosses over.
    m_touchOnControl = touches.front()->location(this).x < controlWidth;
    if (!m_touchOnControl)
        seekToTouch(*touches.front());
}

void WaveformPlayerView::touchesMoved(const std::vector<Touch*>& touches)
{
    if (!touches.empty() && !m_touchOnControl)
        seekToTouch(*touches.front());
}

void WaveformPlayerView::touchesEnded(const std::vector<Touch*>& touches)
{
    if (touches.empty())
        return;
    // Sliding off the control before lifting calls the press off.
    if (m_touchOnControl && touches.front()->location(this).x < controlWidth) {
        if (isPlaying())
            pause();
        else
            play();
    } else if (!m_touchOnControl) {
        seekToTouch(*touches.front());
    }
    m_touchOnControl = false;
}

void WaveformPlayerView::draw(GraphicsContext& context, const Rect&)
{
    Rect area = waveformRect();
    if (m_basePicture)
        context.drawImage(*m_basePicture, area);
    // The length check also keeps the division below from dividing by zero.
    if (m_progressPicture && duration() > 0) {
        double played = std::clamp(currentTime() / duration(), 0.0, 1.0);
        context.saveState();
        // The picture is clipped, not squeezed, so its shape stays over the base one: at 45 of 90
        // seconds the left 128 of 256 show. Restoring the state frees the control below from this
        // clip.
        context.clipToRect({area.origin.x, area.origin.y, area.size.width * played, area.size.height});
        context.drawImage(*m_progressPicture, area);
        context.restoreState();
    }

    // The control: a triangle to play, two bars to pause.
    double size = std::min(controlWidth, bounds().size.height) * 0.4;
    // In a view 50 high the size is 44 × 0.4 = 17.6, so x is 13.2 and y is 16.2.
    double x = (controlWidth - size) / 2;
    double y = (bounds().size.height - size) / 2;
    context.setFillColor(m_progressColor);
    if (isPlaying()) {
        // Each bar takes 35% of the size, which leaves a 30% gap.
        context.fillRect({x, y, size * 0.35, size});
        context.fillRect({x + size * 0.65, y, size * 0.35, size});
    } else {
        BezierPath triangle;
        triangle.moveTo({x, y});
        triangle.lineTo({x + size, y + size / 2});
        triangle.lineTo({x, y + size});
        triangle.close();
        context.fillPath(triangle);
    }
}

} // namespace kit
