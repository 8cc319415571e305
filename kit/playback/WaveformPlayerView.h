// WaveformPlayerView: an audio file's waveform that plays the file — the
// strip under the music of the mix list, the joiner, the trim editor and the
// score video maker.
//
// The waveform is drawn in the base colour, the part already played over it
// in the progress colour. The picture is computed off the main thread (the
// file's peaks, then both colours) and lands on the main queue only if the
// view still shows that file. The leading square is a play/pause control;
// a tap or drag on the waveform seeks there. One view is reused across files:
// setAsset() stops the old file and shows the new one from its start. The
// sound goes to the default output (the audio device, when there is one).
// Main-thread type, like every view.
#pragma once

#include "kit/image/Image.h"
#include "kit/playback/AudioPlayer.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class WaveformPlayerView : public View {
public:
    static constexpr double controlWidth = 44;

    // A view showing the file's waveform (once drawn), ready to play it.
    static std::shared_ptr<WaveformPlayerView> make(const Rect& frame, std::string url, Color baseColor,
        Color progressColor);
    WaveformPlayerView(const Rect& frame, Color baseColor, Color progressColor);
    ~WaveformPlayerView() override;

    // Stops playback and clears the drawn waveform.
    void resetWaveform();
    // Shows and readies another file, from its start.
    void setAsset(std::string url);
    const std::string& url() const { return m_url; }

    void play();
    void pause();
    // Pauses and goes back to the start.
    void stop();
    bool isPlaying() const;
    double duration() const;
    double currentTime() const;
    void seek(double seconds);

    // The waveform's rectangle (right of the control) in the view.
    Rect waveformRect() const;
    // Whether the picture of the current file has been drawn.
    bool hasWaveform() const { return m_basePicture != nullptr; }
    // Called when the file could not be drawn or played.
    std::function<void(const MediaError&)> onError;

    void draw(GraphicsContext&, const Rect&) override;
    bool hasCustomDrawing() const override { return true; }
    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch*>&) override;
    void touchesMoved(const std::vector<Touch*>&) override;
    void touchesEnded(const std::vector<Touch*>&) override;

private:
    void loadPlayer();
    void drawWaveform();
    void updateProgressTimer();
    void seekToTouch(const Touch&);

    std::string m_url;
    Color m_baseColor;
    Color m_progressColor;
    AudioPlayerPtr m_player;
    ImagePtr m_basePicture;
    ImagePtr m_progressPicture;
    Size m_pictureSize;
    uint64_t m_generation = 0; // a late picture of an earlier file is dropped
    bool m_touchOnControl = false;
    std::unique_ptr<Timer> m_progressTimer;
};

} // namespace kit
