/*
 * Links nib names to the functions that build the views, so that kit::Nib can make a view from its
 * name alone.
 */
#include "VideoEditor/VideoEditorNibs.h"

#include "VideoEditor/ChooseMatchViewCell.h"
#include "VideoEditor/MatchSlideView.h"
#include "VideoEditor/PhotoItemCollectionViewCell.h"
#include "VideoEditor/SelectedMatchViewCell.h"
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
    kit::Nib::registerView(ChooseMatchViewCell::nibName, [](kit::Responder*) { return ChooseMatchViewCell::loadNib(); });
    kit::Nib::registerView(SelectedMatchViewCell::nibName, [](kit::Responder*) { return SelectedMatchViewCell::loadNib(); });
    // One cell class serves two nib names; the bool given to loadNib picks the variant, false here
    // and true for madeVideoNibName, which is the name VideoFilesVC registers with its grid.
    kit::Nib::registerView(PhotoItemCollectionViewCell::nibName,
        [](kit::Responder*) { return PhotoItemCollectionViewCell::loadNib(false); });
    kit::Nib::registerView(PhotoItemCollectionViewCell::madeVideoNibName,
        [](kit::Responder*) { return PhotoItemCollectionViewCell::loadNib(true); });
}
