/*
 * Registers the nibs that fixture strips depend on, so that a strip can work before the wider
 * sports registration has run.
 */
#include "Sports/Schedule/ScheduleRowNibs.h"

#include "Sports/Schedule/HomeScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleCollectionViewCell.h"
#include "Sports/Schedule/ScheduleViewCell.h"
#include "kit/ui/Nib.h"

void registerScheduleRowNibs()
{
    const std::pair<const char*, kit::Nib::ViewBuilder> nibs[] = {
        { ScheduleCollectionViewCell::nibName, [](kit::Responder*) { return ScheduleCollectionViewCell::loadNib(); } },
        { HomeScheduleCollectionViewCell::nibName, [](kit::Responder*) { return HomeScheduleCollectionViewCell::loadNib(); } },
        { ScheduleViewCell::nibName, [](kit::Responder*) { return ScheduleViewCell::loadNib(); } },
    };
    // Checking first makes repeated calls harmless, which matters because each strip calls this
    // when it attaches.
    for (const auto& [name, builder] : nibs)
        if (!kit::Nib::has(name))
            kit::Nib::registerView(name, builder);
}
