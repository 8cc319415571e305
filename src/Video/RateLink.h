// The store page where the user rates the app, from the settings' app id.
#pragma once

#include <optional>
#include <string>

// The link for an app id of digits only (any other id could steer it to
// another page); none otherwise.
std::optional<std::string> rateAppLink();
// Opens the link through the application's URL opener; nothing without one.
void openRateAppPage();
// The app's store page itself, for the same ids only.
std::optional<std::string> storePageLink();
// The detail rows' rate button: opens the store page through the
// application's URL opener, logging "show-rate-view" at once and
// "videoinfo-rate-clicked" when the open completes (at once without a page).
void openStorePageFromDetail();
