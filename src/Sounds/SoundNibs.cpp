/*
 * Fills kit's nib and storyboard registries so the sound tiles, rows and screens can later be
 * built by name. Nibs pass through one helper that asks the registry first, and the two scenes do
 * the same against their storyboard, so calling this again leaves the first builders in place.
 */
#include "Sounds/SoundNibs.h"

#include "Sounds/CarouselCatCollectionViewCell.h"
#include "Sounds/CarouselItemCollectionViewCell.h"
#include "Sounds/ChannelItemCollectionViewCell.h"
#include "Sounds/SoundCategoryVC.h"
#include "Sounds/SoundCetegoryCollectionViewCell.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sounds/SoundViewCell.h"
#include "Sounds/SoundViewController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {
void registerView(const char* name, kit::Nib::ViewBuilder builder)
{
    if (!kit::Nib::has(name))
        kit::Nib::registerView(name, std::move(builder));
}
} // namespace

void registerSoundScreens()
{
    // One class supplies two nibs here, each with its own name and builder, so both must be
    // registered.
    registerView(SoundCollectionViewCell::nibName, SoundCollectionViewCell::loadNib);
    registerView(SoundCollectionViewCell::thumbNibName, SoundCollectionViewCell::loadThumbNib);
    registerView(CarouselItemCollectionViewCell::nibName, CarouselItemCollectionViewCell::loadNib);
    registerView(SoundViewCell::nibName, SoundViewCell::loadNib);
    // Scenes live in a storyboard under an identifier, so this check asks the storyboard and not
    // the nib registry.
    if (!kit::Storyboard(SoundViewController::storyboardName).has(SoundViewController::identifier))
        SoundViewController::registerScene();
    registerView(CarouselCatCollectionViewCell::nibName, CarouselCatCollectionViewCell::loadNib);
    registerView(SoundCetegoryCollectionViewCell::nibName, SoundCetegoryCollectionViewCell::loadNib);
    registerView(ChannelItemCollectionViewCell::nibName, ChannelItemCollectionViewCell::loadNib);
    if (!kit::Storyboard(SoundCategoryVC::storyboardName).has(SoundCategoryVC::identifier))
        SoundCategoryVC::registerScene();
}
