// RateAppUtils: asking for a rating without a page.
//
// Two requests, both over the platform's in-app rating prompt or, once the
// rating page has asked for that prompt, the app's store page. The store
// page link is built only from a settings appID made of digits; any other
// appID opens nothing. Whether a requested system prompt really shows is
// the platform's decision. No state of its own; the markers live in the
// user defaults. Main thread only.
#pragma once

#include <optional>
#include <string>

class RateAppUtils {
public:
    // Marker keys in the user defaults; any value counts as set.
    static constexpr const char* storeKitReviewKey = "store-kit-request-review";
    static constexpr const char* storeKitRateKey = "store-kit-request-rate";
    // How often the user tapped rate on the page (a number).
    static constexpr const char* hasRatedAppKey = "kHasRatedApp";

    // At most one automatic system prompt per installation, and only while
    // the settings allow the system prompt.
    static void requestReviewOnce();
    // The store page once the page has asked for the system prompt (and an
    // appID is set), else the system prompt when allowed, else the store page.
    static void rateApp();

    // The store page link for the settings' appID; none when appID is empty
    // or holds anything but digits.
    static std::optional<std::string> storePageURL();
    // Whether the user defaults hold a value under the key that reads as text.
    static bool hasMarker(const std::string& key);
};
