/*
 * Calls registerNib of four cell classes; the video rows' "VideoViewCell" and "VideoItemViewCell"
 * are not among them.
 */
#include "Video/PlayerDetailNibs.h"

#include "Video/AssetItemViewCell.h"
#include "Video/VideoControlPlayerViewCell.h"
#include "Video/VideoHeaderViewCell.h"
#include "Video/VideoInfoViewCell.h"

void registerPlayerDetailNibs()
{
    VideoControlPlayerViewCell::registerNib();
    VideoInfoViewCell::registerNib();
    VideoHeaderViewCell::registerNib();
    AssetItemViewCell::registerNib();
}
