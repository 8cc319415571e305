/*
 * Registers the list scene, the article controller and the cell loaders by name. It has to run
 * before a news list is used: without its nib cellForRow falls back to blank cells, and a tap
 * opens nothing.
 */
#include "Sports/News/NewsScreens.h"

#include "Sports/News/NewsCollectionViewCell.h"
#include "Sports/News/NewsContentViewCell.h"
#include "Sports/News/NewsDetailViewController.h"
#include "Sports/News/NewsViewCell.h"
#include "Sports/News/RelatedNewsViewCell.h"
#include "Sports/News/SportNewsViewController.h"
#include "kit/ui/Nib.h"

void registerNewsScreens()
{
    SportNewsViewController::registerScene();
    NewsDetailViewController::registerNib();
    kit::Nib::registerView(NewsViewCell::nibName, NewsViewCell::loadNib);
    kit::Nib::registerView(NewsCollectionViewCell::nibName, NewsCollectionViewCell::loadNib);
    kit::Nib::registerView(RelatedNewsViewCell::nibName, RelatedNewsViewCell::loadNib);
    kit::Nib::registerView(NewsContentViewCell::nibName, NewsContentViewCell::loadNib);
}
