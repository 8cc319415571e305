/*
 * Gathers the registrations of the rating, permission, web and guide pages into one call; it keeps
 * no state of its own.
 */
#include "AppPages/AppPagesScreens.h"

#include "AppPages/AskPermissonViewController.h"
#include "AppPages/GuideCollectionViewCell.h"
#include "AppPages/RateAppViewController.h"
#include "AppPages/WebViewController.h"

void registerAppPages()
{
    RateAppViewController::registerNib();
    AskPermissonViewController::registerNib();
    WebViewController::registerScreens();
    GuideCollectionViewCell::registerNib();
}
