/*
 * Gathers the registrations of four page classes in one call, so start-up and tests set up the
 * same pages.
 */
#include "App/AppPagesScreens.h"

#include "App/AskPermissonViewController.h"
#include "App/GuideCollectionViewCell.h"
#include "App/RateAppViewController.h"
#include "App/WebViewController.h"

void registerAppPages()
{
    RateAppViewController::registerNib();
    AskPermissonViewController::registerNib();
    WebViewController::registerScreens();
    GuideCollectionViewCell::registerNib();
}
