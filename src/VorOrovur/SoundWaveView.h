// SoundWaveView: the 90-point strip that shows one audio file's waveform
// and plays it (the mix list, the joiner and the score video maker show
// their chosen track with it).
//
// Made at the screen's width, it lays the nib "SoundWaveView" under itself.
// The first file shown makes one waveform player view (kit's
// WaveformPlayerView: grey wave, the theme's highlight colour for the played
// part) at the given frame; every later file reuses it — the old file
// stops, the new one shows from its start, and the view keeps its first
// frame. Without a theme highlight colour no player view is made. Main
// thread only.
#pragma once

#include "Core/MediaItem.h"
#include "kit/playback/WaveformPlayerView.h"
#include "kit/ui/View.h"

#include <filesystem>
#include <memory>

class SoundWaveView : public kit::View {
public:
    static constexpr const char* nibName = "SoundWaveView";
    static constexpr double height = 90;
    // Registers the nib (an empty, clear view) with kit::Nib; a strip made
    // before it is registered registers it.
    static void registerNib();

    SoundWaveView();
    explicit SoundWaveView(const kit::Rect& frame);

    void showMediaItem(const MediaItem& item);
    void showWaveform(const std::filesystem::path& url, const kit::Rect& frame);

    std::shared_ptr<kit::WaveformPlayerView> waveFromPlayerView;

private:
    void setUp();
    std::shared_ptr<kit::View> m_nibView;
};
