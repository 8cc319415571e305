// PlayerView: a view that shows a player's pictures, fitted inside its
// bounds on black (the floating player and the platform-player screen).
//
// The pictures come from a PlayerVideoOutput, whose item decodes them on
// its own thread and converts and scales them there to the size this view
// shows them at on screen (learnt when it is drawn, once that size has held
// for a few frames: while the view moves or resizes, the pictures it has are
// drawn scaled), so drawing one is a plain copy and the main loop never
// waits for a read, a decode or a scale. While the player plays, the view
// looks for the next picture when it is due (the player's clock says when),
// with a quiet timer: a new picture asks the host to draw this view's part
// of the window again, and a look that finds none asks nothing. Every change
// of what it draws is named so (ScreenUpdates), so a frame drawn for other
// views' changes (a time label ticking over it) leaves the picture be. A player
// that stands still is looked at four times a second (a seek while paused
// shows within it), and at once when its rate changes.
// Main-thread type, like every view.
#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/playback/PlayerVideoOutput.h"
#include "kit/ui/View.h"

namespace kit {

class PlayerView : public View {
public:
    enum class Gravity { ResizeAspect, ResizeAspectFill, Resize };

    PlayerView();
    explicit PlayerView(const Rect& frame);
    ~PlayerView() override;

    const PlayerPtr& player() const { return m_player; }
    void setPlayer(PlayerPtr player);
    Gravity videoGravity() const { return m_gravity; }
    void setVideoGravity(Gravity gravity);
    // The rectangle the picture takes up in the view (empty without a picture).
    Rect videoRect() const;
    // The picture drawn now, at the size it was made for this view.
    const PixelBufferPtr& displayedFrame() const { return m_frame; }
    // The pixel size pictures are asked to be made at (0 × 0: none asked yet).
    Size askedPictureSize() const { return Size(m_askedWidth, m_askedHeight); }

    void draw(GraphicsContext&, const Rect&) override;
    bool hasCustomDrawing() const override { return true; }
    bool namesItsDrawingChanges() const override { return true; }

private:
    // What draw() shows changed: drawn again once the host draws.
    void drawingChanged();
    void refresh();
    void lookIn(double seconds);
    // Asks for pictures at the pixel size the picture takes up on screen.
    void askForSize(int width, int height);
    // Asks for the size the picture was last drawn at, once it has held.
    void askForShownSize();

    PlayerPtr m_player;
    std::unique_ptr<PlayerVideoOutput> m_output;
    Gravity m_gravity = Gravity::ResizeAspect;
    PixelBufferPtr m_frame;
    Size m_naturalSize; // the pictures' own size, once known
    int m_askedWidth = 0;
    int m_askedHeight = 0;
    bool m_drawn = false; // the size asked for was learnt from a draw
    int m_shownWidth = 0; // the pixel size the picture was last drawn at
    int m_shownHeight = 0;
    double m_shownSince = 0; // since when (the clock's monotonic seconds)
    int m_stillLooks = 0;
    std::unique_ptr<Timer> m_timer;
    ObserverToken m_rateObserver;
};

} // namespace kit
