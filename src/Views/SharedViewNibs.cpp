/*
 * Ties the name of each shared nib to the static loadNib function that builds its view tree in
 * code. Views look their content up by these names, so the table has to be in the registry before
 * a load.
 */
#include "Views/SharedViewNibs.h"

#include "Views/CategoryCollectionViewCell.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/GuideView.h"
#include "Views/HeaderBackView.h"
#include "Views/HeaderView.h"
#include "Views/MenuSegmentView.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "Views/PulseAnimationView.h"
#include "Views/RoundCollectionViewCell.h"
#include "Views/SectionCollectionReusableView.h"
#include "Views/SectionHeaderView.h"
#include "Views/TimerView.h"
#include "kit/ui/Nib.h"

void registerSharedViewNibs()
{
    // SectionHeaderView and TimerView load with the same literal names, so a rename here must be
    // made there too.
    static const std::pair<const char*, kit::Nib::ViewBuilder> nibs[] = {
        { "HeaderView", &HeaderView::loadNib },
        { "HeaderBackView", &HeaderBackView::loadNib },
        { "NavigationBackView", &NavigationBackView::loadNib },
        { "SectionHeaderView", &SectionHeaderView::loadNib },
        { "SectionCollectionReusableView", &SectionCollectionReusableView::loadNib },
        { "MenuSegmentView", &MenuSegmentView::loadNib },
        { "TimerView", &TimerView::loadNib },
        { CategoryCollectionViewCell::nibName, &CategoryCollectionViewCell::loadNib },
        { DeepLinkCollectionViewCell::nibName, &DeepLinkCollectionViewCell::loadNib },
        { RoundCollectionViewCell::nibName, &RoundCollectionViewCell::loadNib },
        { NoDataView::nibName, &NoDataView::loadNib },
        { GuideView::nibName, &GuideView::loadNib },
        { PulseAnimationView::nibName, &PulseAnimationView::loadNib },
    };
    // Setup code calls this for every new view, so the check makes later calls pass over the
    // entries that the first one added.
    for (const auto& [name, builder] : nibs)
        if (!kit::Nib::has(name))
            kit::Nib::registerView(name, builder);
}
