/*
 * Registers the nibs of ten cell classes in one call, each class doing its own registration. The
 * sound, radio, news and schedule cells that HomeFeedLayout also uses are not among them, and a
 * cell class added to this group needs its own line here.
 */
#include "Home/HomeCellNibs.h"

#include "Home/CarouselVideoCollectionViewCell.h"
#include "Home/ChannelCollectionViewCell.h"
#include "Home/CorouselCollectionViewCell.h"
#include "Home/PlaylistViewCell.h"
#include "Home/RoundTileCell.h"
#include "Home/SingleChannelCollectionViewCell.h"
#include "Home/VideoCarouselCollectionViewCell.h"
#include "Home/VideoCollectionViewCell.h"
#include "Home/VideoTableViewCell.h"
#include "Home/VideoViewCell.h"

void registerHomeCellNibs()
{
    VideoCollectionViewCell::registerNib();
    VideoViewCell::registerNib();
    VideoTableViewCell::registerNib();
    PlaylistViewCell::registerNib();
    CarouselVideoCollectionViewCell::registerNib();
    VideoCarouselCollectionViewCell::registerNib();
    CorouselCollectionViewCell::registerNib();
    SingleChannelCollectionViewCell::registerNib();
    ChannelCollectionViewCell::registerNib();
    RoundTileCell::registerNib();
}
