// PlayerView: a view that shows a player's pictures, fitted inside its
// bounds on black (the floating player and the platform-player screen).
//
// The view looks for a new picture at the display rate on the main run
// loop (four times a second while the player stands still) and takes it
// from a PlayerVideoOutput, whose item decodes on its own thread: the main
// loop never waits for a read or a decode. Main-thread type, like every
// view.
#pragma once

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
    // The picture drawn now.
    const PixelBufferPtr& displayedFrame() const { return m_frame; }

    void draw(GraphicsContext&, const Rect&) override;
    bool hasCustomDrawing() const override { return true; }

private:
    void refresh();
    void lookEvery(double interval);

    PlayerPtr m_player;
    std::unique_ptr<PlayerVideoOutput> m_output;
    Gravity m_gravity = Gravity::ResizeAspect;
    PixelBufferPtr m_frame;
    std::shared_ptr<Image> m_image; // m_frame as drawn
    int m_stillLooks = 0;
    std::unique_ptr<Timer> m_timer;
};

} // namespace kit
