// AnalyticsActions: the action names the app logs through AnaEvent.
//
// Names are the analytics reports' own keys and must not change, odd
// spellings included ("authozined", "Interstitalshowtopvc"). Fixed names are
// constants; names with a variable tail are a prefix (named ...Prefix) that
// the caller appends the tail to (a tab title, a segment type, an id).
// Actions that are a screen name or a page title have no constant here.
#pragma once

namespace AnalyticsActions {

// Launch and network state.
inline constexpr const char* appUseOnline = "app-use-online";
inline constexpr const char* appUseNoInternet = "app-use-no-internet";
inline constexpr const char* appNoInternetDetected = "app-no-internet-detected";
inline constexpr const char* appUseOffline = "app-use-offline";

// Store failures: the store reports nothing to its caller, only these.
inline constexpr const char* coreDataAddError = "coredata-add-error";
inline constexpr const char* coreDataUpdateError = "coredata-update-error";
inline constexpr const char* coreDataRemoveError = "coredata-remove-error";
inline constexpr const char* coreDataLoadError = "coredata-load-error";
inline constexpr const char* coreDataError = "coredata-error";
inline constexpr const char* coreDataOpenError = "coredata-open-error";
inline constexpr const char* coreDataRecordAddError = "coredata-record-add-error";
inline constexpr const char* coreDataLoadQuizSummaryError = "coredata-load-quiz-summary-error";

// Tab bar: followed by the restored index in decimal, or by the tab's title.
inline constexpr const char* tabbarInitSelectedIndexPrefix = "tabbar-init-selected-index-";
inline constexpr const char* tabbarSelectedPrefix = "tabbar-selected-";

// Shared views: followed by the segment item's type.
inline constexpr const char* segmentPrefix = "segment-";
inline constexpr const char* headerSectionClicked = "header-section-clicked";

// Video and audio players.
inline constexpr const char* playerCanNotOpenVideo = "player-can-not-open-video";
inline constexpr const char* playerPlayingInBgMode = "player-playing-in-bg-mode";
inline constexpr const char* playNextVideo = "play-next-video";
inline constexpr const char* playNextAsset = "play-next-asset";
inline constexpr const char* forcePauseAudioVidInplay = "force-pause-audio-vid-inplay";
// An audio item of no length that offers nothing to read either.
inline constexpr const char* cantPlayAudio = "Can't play audio";
// A video's audio that could not be downloaded into Documents.
inline constexpr const char* downloadVidError = "download-vid-error";
// Followed by the video id whose stream could not be played natively.
inline constexpr const char* unplayablePrefix = "unplayable-";

// Interstitial show policy.
inline constexpr const char* interstitialSkippedShow = "interstitial-skipped-show";
inline constexpr const char* interstitialMeetTime = "interstitial-meet-time";
inline constexpr const char* interstitalShowTopVC = "Interstitalshowtopvc";
inline constexpr const char* interstitialDismiss = "InterstitialDismiss";
inline constexpr const char* interstitialFail = "InterstitialFail";

// Banner, in-feed and smart ads.
inline constexpr const char* loadedFailBannerAd = "LoadedfailbannerAd";
inline constexpr const char* bannerAdClicked = "banner-ad-clicked";
inline constexpr const char* nativeAdClicked = "native-ad-clicked";
inline constexpr const char* smartBannerAdClicked = "smart-banner-ad-clicked";
inline constexpr const char* smartBannerWatchedBackClicked = "smart-banner-watched-back-clicked";
inline constexpr const char* smartBannerSkipClicked = "smart-banner-skip-clicked";

// Push registration.
inline constexpr const char* registAPNGranted = "registAPN-granted";
inline constexpr const char* registAPNDenied = "registAPN-denied";
inline constexpr const char* registAPNRequest = "registAPN-request";

// Rating prompt; the stars prefix is followed by the number of stars.
inline constexpr const char* storeKitRequestRate = "store-kit-request-rate";
inline constexpr const char* showRateView = "show-rate-view";
inline constexpr const char* showStoreKitRateView = "show-store-kit-rate-view";
inline constexpr const char* requestRatingApp = "request-rating-app";
inline constexpr const char* rateAppStarsPrefix = "rate-app-stars-";
inline constexpr const char* rateAppSkip = "rate-app-skip";

// Photo permission page.
inline constexpr const char* authozined = "authozined";
inline constexpr const char* authenDenied = "authen-denied";
inline constexpr const char* askPermissionOpen = "ask-permission-open";

// Side menu; the clicked prefix is followed by the item's type.
inline constexpr const char* sideMenuOpen = "side-menu-open";
inline constexpr const char* sideMenuClickedPrefix = "side-menu-clicked-";
inline constexpr const char* menuRequestRatingApp = "menu-request-rating-app";

// More screen; the selected prefix is followed by the row's key.
inline constexpr const char* moreSelectedPrefix = "more-selected-";
inline constexpr const char* moreShareApp = "more-share-app";

// Settings screen: followed by the key, "-" and "true" or "false".
inline constexpr const char* settingSwitchPrefix = "setting-switch-";

// League tables: the prefix is followed by the league's title.
inline constexpr const char* rankingPrefix = "ranking-";
inline constexpr const char* rankingTeamClicked = "ranking-team-clicked";
inline constexpr const char* rankingMatchClicked = "ranking-match-clicked";

} // namespace AnalyticsActions

// Events logged beside "select_content", with their own names.
namespace AnalyticsEvents {
// Logged without parameters at every config-loaded step and return to the
// foreground, while tracking is on.
inline constexpr const char* appOpen = "app_open";
} // namespace AnalyticsEvents
