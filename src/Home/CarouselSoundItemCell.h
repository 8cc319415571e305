// CarouselSoundItemCell: the sound tile of the feed's sound carousel
// (nib "CarouselSoundItemCell"): the sound's title over a round play
// button showing the resting glyph, or the playing glyph and the highlight
// colour while it is the current channel. The tile's play button and a tap
// on the tile both start the sound through the carousel.
// Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

class CarouselSoundItemCell : public kit::CollectionViewCell {
public:
    static constexpr const char* nibName = "CarouselSoundItemCell";

    CarouselSoundItemCell();
    static void registerNib();
    static std::shared_ptr<kit::View> loadNib();

    // The resting and the playing sign of the play button.
    static std::string restingGlyph();
    static std::string playingGlyph();

    // The sound becomes currentChannel; title, colours and resting glyph.
    void configure(const RadioItem& item);
    // The playing sign and the highlight colour.
    void markPlaying();

    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Button> btnPlay;
    RadioItem currentChannel;
    // Set by the carousel: plays this tile's sound.
    std::function<void()> onPlay;
};
