// AnalyticsActions: the action names the app logs through AnaEvent.
//
// Names are the analytics reports' own keys and must not change. Fixed names
// are constants; names with a variable tail are a prefix the caller appends
// the tail to (a tab title, a segment type, an identifier).
#pragma once

namespace AnalyticsActions {

// Launch and network state.
inline constexpr const char* appUseOnline = "app-use-online";

// Store failures: the store reports nothing to its caller, only these.
inline constexpr const char* coreDataAddError = "coredata-add-error";
inline constexpr const char* coreDataUpdateError = "coredata-update-error";
inline constexpr const char* coreDataRemoveError = "coredata-remove-error";
inline constexpr const char* coreDataLoadError = "coredata-load-error";
inline constexpr const char* coreDataError = "coredata-error";
inline constexpr const char* coreDataRecordAddError = "coredata-record-add-error";
inline constexpr const char* coreDataLoadQuizSummaryError = "coredata-load-quiz-summary-error";

// Ad taps.
inline constexpr const char* bannerAdClicked = "banner-ad-clicked";
inline constexpr const char* nativeAdClicked = "native-ad-clicked";
inline constexpr const char* smartBannerAdClicked = "smart-banner-ad-clicked";

} // namespace AnalyticsActions
