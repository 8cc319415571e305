// CMSSettings: every value the settings document controls, with its default.
//
// One process-wide instance lives behind CMSConfig::settings(); it holds the
// defaults until a document is applied and is written only by CMSConfig's
// readers (and the settings screen's three switches). Main queue only.
// Optional fields are "absent" until a document sets them; their readers
// decide what absence means.
#pragma once

#include "Core/SectionItems.h"
#include "kit/ui/Color.h"

#include <optional>
#include <string>

// The ad SDK's published test units: safe to ship, never pay out.
inline constexpr const char* kTestBannerAdUnit = "ca-app-pub-3940256099942544/2934735716";
inline constexpr const char* kTestInterstitialAdUnit = "ca-app-pub-3940256099942544/4411468910";

struct ThemeStyle {
    std::optional<kit::Color> bgColor;
    std::optional<kit::Color> textColor;
    std::optional<kit::Color> bgColorNavigationBar;
    std::optional<kit::Color> textColorNavigationBar;
    std::optional<kit::Color> textColorSubtitle;
    std::optional<kit::Color> textColorHighlightedSubtitle;
    std::optional<kit::Color> bgTimeLabelSubtitle;
    std::optional<std::string> font;
    std::optional<kit::Color> sectionHeaderTextColor;
    std::optional<kit::Color> playerControlColor;
    std::optional<long long> fontSizeSubtitle;
    std::optional<kit::Color> highlightColor;
    std::optional<std::string> themeName;
    std::optional<kit::Color> sectionHeaderBgColor;
    std::optional<kit::Color> gradientBackgoundColor;
};

struct LocalizeTexts {
    std::optional<std::string> noDataMessage;
    std::optional<std::string> homeTitle;
    std::optional<std::string> favoriteTitle;
    std::optional<std::string> settingTitle;
    std::optional<std::string> historyTitle;
    std::optional<std::string> noFavoriteMessage;
    std::optional<std::string> noHistoryMessage;
    std::optional<std::string> ratingTitle;
    std::optional<std::string> menuHeaderTitle;
    std::optional<std::string> subMenuHeaderTitle;
};

// Child paths below the database root.
struct FirebasePaths {
    std::optional<std::string> userActivities; // absent: no activity records
    std::string appData = "sound-data/";
    std::string keywordSearchHint = "apps/snaplio/keywordSearchHint";
    std::string appSettings = "apps/common/settings";
    std::optional<std::string> searchKeyword;
    std::optional<std::string> leagueURL;
    std::optional<std::string> liveItemPath; // absent: live sections off
};

// The video client supplies its own values for absent ones.
struct YoutubeAPISettings {
    std::optional<std::string> key;
    std::optional<std::string> maxResults;
    std::optional<std::string> playlistURL;
    std::optional<std::string> searchURL;
    std::optional<std::string> videoURL;
    std::optional<std::string> clientName;
    std::optional<std::string> clientVersion;
    // Where the video clients send what the formats above don't name: the
    // data API's root, the page client's root (next pages; first pages when
    // their format is unset) and the search suggestions' address. Unset: the
    // video site's own hosts.
    std::optional<std::string> apiRoot;
    std::optional<std::string> pageRoot;
    std::optional<std::string> suggestionURL;
};

struct AdmobSettings {
    std::string bannerID = kTestBannerAdUnit;
    std::string nativeID = kTestBannerAdUnit;
    std::string interstitialID = kTestInterstitialAdUnit;
    bool isEnableBanner = true;
    bool isShowInitApp = true;
    bool isEnableInterstitial = true;
    bool isShowFullPlayer = false;
    bool isShowSmartAd = true;
    std::optional<bool> isEnableNative;
    bool isShowHomeBanner = true;
    long long frequencyShowInterstitial = 5;
    long long minTimeToShowInterstitial = 3; // minutes
};

struct CMSSettings {
    // App identity.
    std::string appID;
    std::string appName;
    std::string itunesURL;
    std::string realtimeTrackingURL
        = "https://firebasestorage.googleapis.com/v0/b/kickmora-app.appspot.com/o/betracking.htm?alt=media";

    // Feature flags (setting name = document key).
    bool isEnablePlayInBackground = false;
    bool isEnableSearch = true;
    bool isEnableTrackingKeySearch = true;
    bool isEnableSearchAudio = false;
    bool isEnableSearchHint = true;
    bool isEnableFavourite = true;
    bool isAutoPlayNextVideo = true;
    bool isEnableOnboardGuide = false;
    bool isAskAPNInitApp = true;
    bool isEnablePulltoReload = true;
    bool isEnableRemeberOffset = false;
    bool isEnableAutoReload = true;
    bool isEnableTrackingUser = true;
    bool isEnablePlayerGesture = true;
    bool isEnableNotification = true;
    bool isEnableCategory = true;
    bool isEnableNativeVideo = true;
    bool isEnableShowTabbar = true;
    bool isEnableRateStoreKit = true;
    long long repeatShowRateApp = 10;
    bool isEnableDownloadAudio = false;
    bool isDefaultAudioRepeat = false;
    bool isEnableLogo = true;
    bool isEnableDownloadVideo = false;
    bool isEnableWidgets = false;
    bool isEnableLoadMore = false;
    bool isEnableYTWebPlayer = false;
    bool isEnableReloadHomeData = true;
    bool isEnableAddToPlaylist = true;
    bool isEnableRememberTabbarIndex = true;
    bool isNeedToCheckInternet = false;
    bool isEnablePredict = false;
    // "%@" takes the start date.
    std::string liveScorePath
        = "https://football.kickmora.app/data/tab/important?start=%@&version=180&platform=iOS&init=1";

    ThemeStyle themeStyle;

    // Section lists (setting name = document key).
    PlaylistItems homeSections;
    std::optional<PlaylistItems> sideMenu;
    std::optional<PlaylistItems> moreSections;
    std::optional<PlaylistItems> menuHeader;
    PlaylistItems videoRelatedSections;
    std::optional<PlaylistItems> newsDetailSections;
    PlaylistItems videoSengmentItems;
    std::optional<PlaylistItems> settingSections;
    std::optional<PlaylistItems> searchSegmentItems;
    std::optional<PlaylistItems> soundCategoryItems;
    std::optional<PlaylistItems> localPlaylistItems;
    std::optional<PlaylistItems> tabbarControllerSections;
    std::optional<PlaylistItems> categorySections;
    std::optional<PlaylistItems> guideCarouselItems;
    std::optional<PlaylistItems> homeCategorySections;
    std::optional<PlaylistItems> playlistHeaderItems;
    std::optional<PlaylistItems> youtubeAPIKeys;
    std::optional<PlaylistItems> chooseAudioTrackItems;
    std::optional<PlaylistItems> recordMenuItems;
    std::optional<PlaylistItems> matchDetailSegmentItems;
    std::optional<PlaylistItems> leagueRank;

    LocalizeTexts localize;
    FirebasePaths firebasePaths;
    YoutubeAPISettings youtubeAPI;
    AdmobSettings admob;

    // Days shown by the score date picker; no document key sets it.
    std::optional<int> scoreDatePickerDayCount;
};
