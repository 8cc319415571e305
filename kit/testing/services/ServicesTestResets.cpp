// Each test starts with fresh simulated services, and the photo library in
// the test's own home rather than the person's pictures folder.
#include "kit/base/AppPaths.h"
#include "kit/services/MobileAds.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/services/StoreReview.h"
#include "kit/services/UserNotificationCenter.h"
#include "kit/testing/TestEnvironment.h"

namespace {
const bool registered = [] {
    kit::testing::addTestReset([] {
        kit::UserNotificationCenter::reset();
        kit::MobileAds::reset();
        kit::StoreReview::reset();
        kit::PhotoLibrary::reset();
        kit::PhotoLibrary::shared().setFolder(kit::AppPaths::home() / "Pictures");
    });
    return true;
}();
}
