/*
 * Applies JSON documents to the process-wide settings and checks, field by field, what a missing,
 * null or wrongly typed key does to the value already there. Each test starts from the defaults
 * restored by the fixture, calls CMSConfig::applyConfig one or more times and reads the result
 * through the reference from CMSConfig::settings(). The order of the documents matters: a kept
 * value can be told from a cleared one only if an earlier document set something different.
 */
#include "SettingsTestSupport.h"

#include "kit/base/UserDefaults.h"

namespace {

using kit::Json;
using RulesTest = SettingsTest;

// Gives 0 for an unset colour. Opaque black is 0xFF000000, so the two stay distinct in a
// comparison.
uint32_t argb(const std::optional<kit::Color>& color) { return color ? color->argb() : 0; }

// Sets values that differ from what an empty document leaves, so that keeping and clearing look
// different later. For example, repeatShowRateApp is 4 here against a default of 10, and
// minTimeToShowInterstitial is 9 against 3.
const char* kFirstDocument = R"({
    "appID": "111", "appName": "First", "itunesURL": "https://store/1",
    "realtimeTrackingURL": "https://track/1",
    "isEnableSearch": true, "isEnableFavourite": false, "repeatShowRateApp": 4,
    "liveScorePath": "https://scores/%@",
    "themeStyle": {"bgColor": "111111", "textColor": "EEEEEE", "bgColorNavigationBar": "222222",
        "textColorNavigationBar": "DDDDDD", "playerControlColor": "CCCCCC", "font": "Lato",
        "highlightColor": "00FF00", "sectionHeaderBgColor": "333333", "fontSizeSubtitle": 12},
    "homeSections": [{"title": "h", "priority": 1}],
    "sideMenu": [{"title": "m", "priority": 1}],
    "videoSengmentItems": [{"title": "s", "priority": 1}],
    "localize": {"homeTitle": "Home", "favoriteTitle": "Favs", "menuHeaderTitle": "Menu"},
    "firebasePaths": {"appSettings": "apps/first/settings", "liveItemPath": "live/first"},
    "youtubeAPI": {"key": "k1", "maxResults": "10", "playlistURL": "p1", "searchURL": "s1",
        "videoURL": "v1", "clientName": "c1", "clientVersion": "1.0"},
    "admob": {"bannerID": "b1", "nativeID": "n1", "interstitialID": "i1", "isEnableBanner": true,
        "isShowInitApp": true, "isEnableInterstitial": true, "isShowHomeBanner": false,
        "frequencyShowInterstitial": 7, "minTimeToShowInterstitial": 9}
})";

// Lacks or nulls most keys, so each rule shows what it does with nothing.
const char* kSecondDocument = R"({
    "appName": "Second", "realtimeTrackingURL": null, "isEnableSearch": null,
    "themeStyle": {"bgColorNavigationBar": "0xFF0000", "font": null, "sectionHeaderBgColor": null},
    "sideMenu": null,
    "localize": {"favoriteTitle": null},
    "firebasePaths": {},
    "youtubeAPI": {"playlistURL": null, "searchURL": "s2"},
    "admob": {"frequencyShowInterstitial": 0}
})";

TEST_F(RulesTest, TwoApplicationsFollowEachRule)
{
    // There is no reset between the two calls: everything checked below is the second document
    // laid over the first.
    CMSConfig::applyConfig(Json::parse(kFirstDocument));
    CMSConfig::applyConfig(Json::parse(kSecondDocument));
    auto& s = CMSConfig::settings();

    // always: a missing or null key gives the empty value.
    EXPECT_EQ(s.appID, "");
    EXPECT_EQ(s.appName, "Second");
    EXPECT_EQ(s.itunesURL, "");
    EXPECT_FALSE(s.isEnableSearch);
    // The missing key gives opaque black, not an unset colour, which argb would turn into 0. The
    // earlier 111111 is gone.
    EXPECT_EQ(argb(s.themeStyle.bgColor), 0xFF000000u);
    EXPECT_EQ(argb(s.themeStyle.textColor), 0xFF000000u);
    EXPECT_EQ(argb(s.themeStyle.bgColorNavigationBar), 0xFFFF0000u);
    EXPECT_EQ(argb(s.themeStyle.playerControlColor), 0xFF000000u);
    EXPECT_TRUE(s.homeSections.empty());
    EXPECT_EQ(s.localize.homeTitle, "");
    EXPECT_EQ(s.localize.menuHeaderTitle, "");
    EXPECT_EQ(s.admob.bannerID, "");
    EXPECT_EQ(s.admob.interstitialID, "");
    EXPECT_FALSE(s.admob.isEnableBanner);
    EXPECT_FALSE(s.admob.isEnableInterstitial);

    // present: only a usable value replaces; otherwise the first document's value stays.
    EXPECT_EQ(s.realtimeTrackingURL, "https://track/1");
    EXPECT_FALSE(s.isEnableFavourite);
    EXPECT_EQ(s.repeatShowRateApp, 4);
    EXPECT_EQ(s.liveScorePath, "https://scores/%@");
    EXPECT_EQ(s.themeStyle.font, "Lato");
    EXPECT_EQ(s.themeStyle.fontSizeSubtitle, 12);
    // A null sideMenu keeps its list, while the missing homeSections above was emptied. The
    // assertion stops the test before the next line dereferences an unset optional.
    ASSERT_TRUE(s.sideMenu);
    EXPECT_EQ(s.sideMenu->at(0).title, "m");
    ASSERT_EQ(s.videoSengmentItems.size(), 1u);
    EXPECT_EQ(s.localize.favoriteTitle, "Favs");
    EXPECT_EQ(s.firebasePaths.appSettings, "apps/first/settings");
    EXPECT_EQ(s.firebasePaths.liveItemPath, "live/first");
    EXPECT_FALSE(s.admob.isShowHomeBanner);
    // Zero is a usable value and replaces 7; the missing minTimeToShowInterstitial keeps its 9.
    EXPECT_EQ(s.admob.frequencyShowInterstitial, 0);
    EXPECT_EQ(s.admob.minTimeToShowInterstitial, 9);

    // fallback: the colour just read in this pass.
    EXPECT_EQ(argb(s.themeStyle.highlightColor), 0xFFFF0000u);
    // The only red colour of this pass is bgColorNavigationBar, and highlightColor took it over.
    // The null sectionHeaderBgColor became black instead of going back to the earlier 333333,
    // because missing colours of this pass already count as black.
    EXPECT_EQ(argb(s.themeStyle.sectionHeaderBgColor), 0xFF000000u);

    // required: missing keeps the earlier value.
    EXPECT_EQ(s.youtubeAPI.key, "k1");
    EXPECT_EQ(s.youtubeAPI.maxResults, "10");

    // dictionary: null keeps, missing clears, text sets.
    EXPECT_EQ(s.youtubeAPI.playlistURL, "p1");
    EXPECT_EQ(s.youtubeAPI.searchURL, "s2");
    // Cleared means nullopt here, unlike the strings under the first rule, which become empty.
    EXPECT_EQ(s.youtubeAPI.videoURL, std::nullopt);
    EXPECT_EQ(s.youtubeAPI.clientName, std::nullopt);
}

TEST_F(RulesTest, EmptyDocumentOverDefaults)
{
    auto& s = CMSConfig::settings();
    // Read before any document is applied, to tell the built-in defaults from what an empty
    // document writes.
    EXPECT_EQ(s.themeStyle.bgColor, std::nullopt);
    EXPECT_EQ(s.admob.bannerID, kTestBannerAdUnit);
    EXPECT_EQ(s.firebasePaths.appData, "sound-data/");

    // Applying an empty object still changes the settings: bgColor goes from unset to opaque
    // black, while repeatShowRateApp keeps its default of 10.
    CMSConfig::applyConfig(Json::object());
    EXPECT_FALSE(s.isEnableSearch);
    EXPECT_TRUE(s.isEnableTrackingKeySearch);
    EXPECT_TRUE(s.isEnableLogo);
    EXPECT_FALSE(s.isEnablePredict);
    EXPECT_EQ(s.repeatShowRateApp, 10);
    EXPECT_EQ(argb(s.themeStyle.bgColor), 0xFF000000u);
    EXPECT_EQ(argb(s.themeStyle.highlightColor), 0xFF000000u);
    EXPECT_EQ(s.themeStyle.font, std::nullopt);
    EXPECT_EQ(s.themeStyle.textColorSubtitle, std::nullopt);
    EXPECT_EQ(s.localize.ratingTitle, "");
    // Missing texts come in two kinds: ratingTitle turns into an empty string, whereas
    // noDataMessage stays unset.
    EXPECT_EQ(s.localize.noDataMessage, std::nullopt);
    EXPECT_EQ(s.firebasePaths.appSettings, "apps/common/settings");
    EXPECT_EQ(s.firebasePaths.userActivities, std::nullopt);
    EXPECT_EQ(s.sideMenu, std::nullopt);
    EXPECT_TRUE(s.admob.isShowHomeBanner);
    EXPECT_FALSE(s.admob.isEnableBanner);
    EXPECT_EQ(s.admob.minTimeToShowInterstitial, 3);
}

TEST_F(RulesTest, UserSwitchesOverrideTheDocument)
{
    auto& defaults = kit::UserDefaults::standard();
    auto& s = CMSConfig::settings();
    defaults.setBool("ENABLE_PLAY_BACKGROUND", false);
    defaults.setBool("ENABLE_SAVE_RECENT_KEYSEARCH", false);

    // The background switch wins on every application, with or without the key.
    CMSConfig::applyConfig(Json::parse(R"({"isEnablePlayInBackground": true})"));
    EXPECT_FALSE(s.isEnablePlayInBackground);
    // Stored as an integer this time and still read as a boolean: 1 counts as true.
    defaults.setInteger("ENABLE_PLAY_BACKGROUND", 1);
    CMSConfig::applyConfig(Json::object());
    EXPECT_TRUE(s.isEnablePlayInBackground);

    // The search-history switch only refines a value the document carries.
    EXPECT_TRUE(s.isEnableTrackingKeySearch);
    // The stored false had no effect so far, as neither document carried the key. Now that the
    // document says true, the stored false wins.
    CMSConfig::applyConfig(Json::parse(R"({"isEnableTrackingKeySearch": true})"));
    EXPECT_FALSE(s.isEnableTrackingKeySearch);
    // A removed switch is not read as false, so the document's true stands.
    defaults.removeObject("ENABLE_SAVE_RECENT_KEYSEARCH");
    CMSConfig::applyConfig(Json::parse(R"({"isEnableTrackingKeySearch": true})"));
    EXPECT_TRUE(s.isEnableTrackingKeySearch);
}

TEST_F(RulesTest, WrongTypesReadAsAbsentAndNeverThrow)
{
    // Supplies the earlier values, so that each wrongly typed key below shows its own rule for
    // absence.
    CMSConfig::applyConfig(Json::parse(kFirstDocument));
    CMSConfig::applyConfig(Json::parse(R"({
        "youtubeAPI": {"key": 5, "maxResults": 25, "playlistURL": 7, "searchURL": "s2"},
        "isEnableFavourite": "yes", "repeatShowRateApp": "many", "homeSections": {"title": "x"},
        "themeStyle": {"bgColor": 16777215, "highlightColor": ["00FF00"]},
        "admob": {"isEnableBanner": 1, "frequencyShowInterstitial": 2.5}
    })"));
    auto& s = CMSConfig::settings();
    EXPECT_EQ(s.youtubeAPI.key, "k1");
    EXPECT_EQ(s.youtubeAPI.maxResults, "10");
    // The number counts as a missing key and not as null: playlistURL is cleared, where null would
    // have kept p1.
    EXPECT_EQ(s.youtubeAPI.playlistURL, std::nullopt);
    EXPECT_EQ(s.youtubeAPI.searchURL, "s2");
    EXPECT_FALSE(s.isEnableFavourite);
    EXPECT_EQ(s.repeatShowRateApp, 4);
    EXPECT_TRUE(s.homeSections.empty());
    EXPECT_EQ(argb(s.themeStyle.bgColor), 0xFF000000u);
    EXPECT_EQ(argb(s.themeStyle.highlightColor), 0xFF000000u);
    // In a document the number 1 is not a boolean, so the flag ends up false.
    EXPECT_FALSE(s.admob.isEnableBanner);
    // 2.5 is not cut to 2 but ignored, and the 7 stays.
    EXPECT_EQ(s.admob.frequencyShowInterstitial, 7);

    // Every group of the wrong kind, and documents that are not objects.
    Json odd = Json::object();
    for (auto key : { "themeStyle", "localize", "firebasePaths", "youtubeAPI", "admob", "sideMenu", "homeSections" })
        odd[key] = "text";
    // Applied one after another without a reset, since only the absence of an exception counts
    // here. The dump names the document that threw.
    for (const Json& document : { odd, Json::parse("[1, 2]"), Json("text"), Json(3.5) })
        EXPECT_NO_THROW(CMSConfig::applyConfig(document)) << document.dump();
}

} // namespace
