#include "Sounds/SoundNibs.h"

#include "Sounds/CarouselItemCollectionViewCell.h"
#include "Sounds/SoundCollectionViewCell.h"
#include "Sounds/SoundViewCell.h"
#include "kit/ui/Nib.h"

namespace {
void registerView(const char* name, kit::Nib::ViewBuilder builder)
{
    if (!kit::Nib::has(name))
        kit::Nib::registerView(name, std::move(builder));
}
} // namespace

void registerSoundScreens()
{
    registerView(SoundCollectionViewCell::nibName, SoundCollectionViewCell::loadNib);
    registerView(SoundCollectionViewCell::thumbNibName, SoundCollectionViewCell::loadThumbNib);
    registerView(CarouselItemCollectionViewCell::nibName, CarouselItemCollectionViewCell::loadNib);
    registerView(SoundViewCell::nibName, SoundViewCell::loadNib);
}
