#include "VideoEditor/VideoEditorNibs.h"

#include "VideoEditor/MatchSlideView.h"
#include "VideoEditor/SlideMatchViewCell.h"

#include "kit/ui/Nib.h"

void registerVideoEditorNibs()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    kit::Nib::registerView(MatchSlideView::nibName, &MatchSlideView::loadNib);
    kit::Nib::registerView(SlideMatchViewCell::nibName, [](kit::Responder*) { return SlideMatchViewCell::loadNib(); });
}
