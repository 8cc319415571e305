#include "Views/SharedViewNibs.h"

#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/GuideView.h"
#include "Views/NoDataView.h"
#include "Views/PulseAnimationView.h"
#include "Views/RoundCollectionViewCell.h"

void registerSharedViewNibs()
{
    CategoryCollectionViewCell::registerNib();
    DeepLinkCollectionViewCell::registerNib();
    RoundCollectionViewCell::registerNib();
    NoDataView::registerNib();
    GuideView::registerNib();
    PulseAnimationView::registerNib();
}
