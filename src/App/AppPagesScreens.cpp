#include "App/AppPagesScreens.h"

#include "App/AskPermissonViewController.h"
#include "App/GuideCollectionViewCell.h"
#include "App/RateAppViewController.h"
#include "App/WebViewController.h"
#include "VideoEditor/MakerShell.h"

void registerAppPages()
{
    RateAppViewController::registerNib();
    AskPermissonViewController::registerNib();
    // The camera-roll browser's page goes back to the browser when done.
    MakerShell::installPermissionPage([] {
        auto page = AskPermissonViewController::instantiateFromNib();
        page->isDismis = true;
        return page;
    });
    WebViewController::registerScreens();
    GuideCollectionViewCell::registerNib();
}
