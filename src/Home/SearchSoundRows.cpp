/*
 * Marks the sound row that is playing now, and starts a tapped sound while recording it as the one
 * playing, which is what the marking compares against.
 */
#include "Home/SearchSoundRows.h"

#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Home/HomeHandOver.h"
#include "Sounds/SoundViewCell.h"
#include "kit/image/NamedImage.h"

void configureSearchSoundRow(SoundViewCell& cell, const RadioItem& sound)
{
    cell.selectionStyle = kit::TableViewCell::SelectionStyle::None;
    cell.configure(sound);
    const auto current = AudioPlaybackModel::shared().nowPlaying();
    // Any other row keeps the look that configure gave it.
    if (!current || current->channelID != sound.channelID)
        return;
    const auto& highlight = CMSConfig::settings().themeStyle.highlightColor;
    if (auto title = cell.lblTitle.lock(); title && highlight)
        title->setTextColor(*highlight);
    if (auto play = cell.btnPlay.lock())
        play->setImage(kit::namedImage("hightVol"));
}

void playSearchSound(const RadioItem& item, const std::vector<RadioItem>& list, int index)
{
    // The answer tells which player took the sound, and that is recorded with it.
    const bool inMiniBar = HomeHandOver::playSound(item, list, index);
    AudioPlaybackModel::shared().setNowPlaying(item,
        inMiniBar ? AudioPlaybackModel::Player::MiniBar : AudioPlaybackModel::Player::FullPlayer);
}
