/*
 * Picks a settings document, remote or built in, and spreads its values over one process-wide
 * CMSSettings object. loadConfig reads the property list, then either applies the manifest at once
 * or starts a remote read, where the answer, the refusal and the timeout compete and the first to
 * reach finish() wins. These routes meet in applyConfig, which passes the document to the parse
 * functions; they write straight into settings(). The helpers at the top carry the rule for a key:
 * replace in any case, or only when a usable value is present. The completion is moved along the
 * route and runs after the settings are written.
 */
#include "Core/CMSConfig.h"

#include "Core/BrandingResources.h"
#include "Core/ColorExtensions.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/base/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

using kit::Json;

// Only logs; the caller decides whether to give up or to fall back to the manifest.
void report(const std::string& message) { KIT_LOG_ERROR() << "CMSConfig: " << message; }

// The result refers either into `object` or to one shared null, so it must not outlive `object`. A
// missing key, an explicit null and a parent that is not an object all look the same to the
// caller, which lets the parse functions read from an absent group without checking for it first.
const Json& member(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// Rules: "always" replaces (a missing, null or wrong-typed key gives the
// empty value); "present" replaces only with a usable value.
void alwaysText(std::string& target, const Json& object, const char* key)
{
    target = kit::jsonString(object, key).value_or("");
}
// The optional ends up holding an empty text, not nullopt, so code that tests for presence finds a
// value after the first document has been applied.
void alwaysText(std::optional<std::string>& target, const Json& object, const char* key)
{
    target = kit::jsonString(object, key).value_or("");
}
// A template so that one rule serves both plain strings, which keep their built-in default, and
// optional ones, which stay absent until a document gives a text.
template <typename Text>
void presentText(Text& target, const Json& object, const char* key)
{
    if (auto value = kit::jsonString(object, key))
        target = *value;
}
void presentBool(bool& target, const Json& object, const char* key)
{
    if (auto value = kit::jsonBool(object, key))
        target = *value;
}
void presentInteger(long long& target, const Json& object, const char* key)
{
    if (auto value = kit::jsonInteger(object, key))
        target = *value;
}
// nullopt means that no text was found under the key. A text that is not hexadecimal still yields
// a colour, because colorFromHexString answers black for it.
std::optional<kit::Color> colorValue(const Json& object, const char* key)
{
    if (auto text = kit::jsonString(object, key))
        return colorFromHexString(*text, 1.0);
    return std::nullopt;
}
void alwaysColor(std::optional<kit::Color>& target, const Json& object, const char* key)
{
    target = colorValue(object, key).value_or(kit::Color::black());
}
// Only a missing text keeps the old colour: "#4BB543" is present, reads as black and replaces the
// target.
void presentColor(std::optional<kit::Color>& target, const Json& object, const char* key)
{
    if (auto value = colorValue(object, key))
        target = *value;
}

// The settings screen stores its switches as numbers (Booleans count too).
std::optional<bool> storedSwitch(const std::string& key)
{
    auto value = kit::UserDefaults::standard().object(key);
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    return std::nullopt;
}

// A property-list value's Boolean reading: Booleans, numbers and texts have
// one ("YES", "true", "1"...); dates, data, arrays and dictionaries do not.
std::optional<bool> booleanReading(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string()) {
        auto text = value.get<std::string>();
        // The character goes through unsigned char because the cctype functions are undefined for
        // negative values, which a plain char can hold for non-ASCII text.
        auto start = std::find_if(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
        // Blank text counts as a definite false, not as "no reading".
        if (start == text.end())
            return false;
        char first = static_cast<char>(std::tolower(static_cast<unsigned char>(*start)));
        // Only the first character after the white space decides: " Yes" and "1" are true, "no"
        // and "0" are false.
        return first == 'y' || first == 't' || (first >= '1' && first <= '9');
    }
    return std::nullopt;
}

// Shared by the three callbacks of one remote read. `finished` goes from false to true once, and
// `configDidLoad` stays here until the callback that won moves it out.
struct RemoteLoad {
    bool finished = false;
    std::shared_ptr<RemoteConfigRequest> request;
    CMSConfig::Completion configDidLoad;
};

// Marks the load finished and lets go of the request on a later turn, since
// this may run inside one of the request's own handlers.
bool finish(RemoteLoad& load)
{
    // A later caller gets false and must leave `configDidLoad` alone, since the winner has already
    // taken it.
    if (load.finished)
        return false;
    load.finished = true;
    // The block is empty on purpose: its capture keeps the request alive until the queue runs and
    // drops it. Moving the pointer out also ends the hold that `load`, itself captured by the
    // handlers, has on the request.
    if (auto request = std::move(load.request))
        kit::mainQueue().async([request] { });
    return true;
}

} // namespace

// Built on first use, so callers do not depend on the order in which static objects of different
// source files are initialised.
CMSSettings& CMSConfig::settings()
{
    static CMSSettings current;
    return current;
}

// Assigns into the existing object, so references obtained from settings() stay valid and see the
// defaults.
void CMSConfig::resetToDefaults() { settings() = CMSSettings {}; }

// Decides the source in steps: property list, switch, node path, reader. Failing at the property
// list ends the load without running the completion; a failure at a later step is reported and
// falls back to the manifest.
void CMSConfig::loadConfig(const std::shared_ptr<RemoteConfigReader>& reader, Completion configDidLoad)
{
    auto plistPath = configPlistPath();
    if (!plistPath) {
        report("the bundle has no Branding/CMSConfig.plist; the settings cannot be loaded.");
        return;
    }
    auto plist = kit::readPropertyList(*plistPath);
    if (!plist || !plist->is_object()) {
        report("Branding/CMSConfig.plist is not a readable property-list dictionary; the settings cannot be loaded.");
        return;
    }
    // An explicit null counts as a missing switch. "NO" or 0 reads as false and selects the
    // manifest; "YES" or 1 goes on to the remote path. A value with no Boolean reading, such as an
    // array, does not equal false and so goes on as well.
    const Json& useCMS = member(*plist, "USE_CMS");
    // Without the switch the built-in manifest is the safe choice.
    bool useManifest = useCMS.is_null() || booleanReading(useCMS) == std::optional<bool>(false);
    if (useManifest) {
        applyManifest(std::move(configDidLoad));
        return;
    }
    auto path = kit::jsonString(*plist, "BRANDING_URL");
    // An empty path is treated like a missing one, so the reader is not asked for a node without a
    // name.
    if (!path || path->empty()) {
        report("BRANDING_URL in Branding/CMSConfig.plist is missing or not text; using the built-in manifest.");
        applyManifest(std::move(configDidLoad));
        return;
    }
    // Checked only here because the manifest routes above never use the reader, so a null one does
    // no harm there.
    if (!reader) {
        report("no database reader is available; using the built-in manifest.");
        applyManifest(std::move(configDidLoad));
        return;
    }
    startRemoteRead(*reader, *path, std::move(configDidLoad));
}

// Sets up one read with three possible endings. Each callback calls finish() before anything else
// and stops if it returns false, so the settings are applied for one ending only and the
// completion is moved out once.
void CMSConfig::startRemoteRead(RemoteConfigReader& reader, const std::string& path, Completion configDidLoad)
{
    auto load = std::make_shared<RemoteLoad>();
    load->configDidLoad = std::move(configDidLoad);
    // The callbacks hold `load` by shared pointer and copy `path`, because they can run after this
    // function has returned, when the caller's string that `path` refers to is gone.
    load->request = reader.observeSingleValue(
        path,
        [load](const Json& value) {
            if (finish(*load))
                handleRemoteConfig(value, std::move(load->configDidLoad));
        },
        [load, path](const std::string& reason) {
            if (!finish(*load))
                return;
            report("reading the settings node \"" + path + "\" was refused (" + reason
                + "); using the built-in manifest.");
            applyManifest(std::move(load->configDidLoad));
        });
    // The timer is not cancelled when an answer arrives. It still fires after remoteReadTimeout
    // seconds, finds the load finished and returns; until then its capture keeps `load` alive.
    kit::mainQueue().asyncAfter(remoteReadTimeout, [load, path] {
        if (!finish(*load))
            return;
        report("the settings node \"" + path + "\" did not answer in time; using the built-in manifest.");
        applyManifest(std::move(load->configDidLoad));
    });
}

void CMSConfig::handleRemoteConfig(const Json& value, Completion completion)
{
    // A null answer means there is nothing to apply, so the manifest takes its place and receives
    // the completion. Applying the null itself would blank the settings that follow the "always"
    // rule.
    if (value.is_null()) {
        applyManifest(std::move(completion));
        return;
    }
    applyConfig(value);
    // The completion may be empty, so it is tested before the call. It runs after applyConfig so
    // that it sees the new settings.
    if (completion)
        completion();
}

// Goes through locating, reading and parsing, and each step has its own message, so the log tells
// which one failed. It changes no settings.
std::optional<Json> CMSConfig::readManifest()
{
    auto path = manifestPath();
    if (!path) {
        report("the bundle has no Branding/manifest.json; the settings cannot be loaded.");
        return std::nullopt;
    }
    auto bytes = kit::readFile(*path);
    if (!bytes) {
        report("Branding/manifest.json cannot be read; the settings cannot be loaded.");
        return std::nullopt;
    }
    auto document = kit::parseJson(*bytes);
    if (!document) {
        report("Branding/manifest.json is not valid JSON; the settings cannot be loaded.");
        return std::nullopt;
    }
    return document;
}

bool CMSConfig::applyManifest(Completion completion)
{
    // The document is read completely before anything is applied, so a missing or broken manifest
    // leaves the current settings as they were and the completion is dropped without running.
    auto document = readManifest();
    if (!document)
        return false;
    applyConfig(*document);
    if (completion)
        completion();
    return true;
}

// Writes the settings in place, field by field, and does not run a completion; that is left to
// handleRemoteConfig and applyManifest. Starting from the current values, not from fresh defaults,
// is what lets "present" keys keep what an earlier document set.
void CMSConfig::applyConfig(const Json& document)
{
    auto& s = settings();
    alwaysText(s.appID, document, "appID");
    alwaysText(s.appName, document, "appName");
    alwaysText(s.itunesURL, document, "itunesURL");
    presentText(s.realtimeTrackingURL, document, "realtimeTrackingURL");
    parseFeatureFlags(document);
    parseThemeStyle(document);
    parseSectionLists(document);
    parseLocalize(document);
    parseFirebasePaths(document);
    parseYoutubeAPI(document);
    // Last, after the video-service settings.
    parseAdsSettings(document);
}

// Mixes several rules: most flags change only when the document has a usable Boolean, while the
// first three have rules of their own and are therefore kept out of the tables.
void CMSConfig::parseFeatureFlags(const Json& document)
{
    auto& s = settings();
    presentBool(s.isEnablePlayInBackground, document, "isEnablePlayInBackground");
    // The user's own switch wins on every application.
    if (auto stored = storedSwitch("ENABLE_PLAY_BACKGROUND"))
        s.isEnablePlayInBackground = *stored;

    // A document without this key turns the search off, although the default in CMSSettings is
    // true; that default lasts only until the first document is applied.
    s.isEnableSearch = kit::jsonBool(document, "isEnableSearch").value_or(false);

    // The stored switch only refines a value the document carries.
    if (auto value = kit::jsonBool(document, "isEnableTrackingKeySearch")) {
        // With true in the document and a stored 0 the result is false. Without the key in the
        // document the stored switch is not even looked at and the earlier value stays.
        s.isEnableTrackingKeySearch = *value;
        if (auto stored = storedSwitch("ENABLE_SAVE_RECENT_KEYSEARCH"))
            s.isEnableTrackingKeySearch = *stored;
    }

    // Pairs each document key with the member it sets, so a new flag under the "present" rule
    // needs a field with a default and one row. Each row writes its own field, so the order of
    // rows has no effect.
    static constexpr std::pair<const char*, bool CMSSettings::*> flags[] = {
        { "isEnableSearchAudio", &CMSSettings::isEnableSearchAudio },
        { "isEnableSearchHint", &CMSSettings::isEnableSearchHint },
        { "isEnableFavourite", &CMSSettings::isEnableFavourite },
        { "isAutoPlayNextVideo", &CMSSettings::isAutoPlayNextVideo },
        { "isEnableOnboardGuide", &CMSSettings::isEnableOnboardGuide },
        { "isAskAPNInitApp", &CMSSettings::isAskAPNInitApp },
        { "isEnablePulltoReload", &CMSSettings::isEnablePulltoReload },
        { "isEnableRemeberOffset", &CMSSettings::isEnableRemeberOffset },
        { "isEnableAutoReload", &CMSSettings::isEnableAutoReload },
        { "isEnableTrackingUser", &CMSSettings::isEnableTrackingUser },
        { "isEnablePlayerGesture", &CMSSettings::isEnablePlayerGesture },
        { "isEnableNotification", &CMSSettings::isEnableNotification },
        { "isEnableCategory", &CMSSettings::isEnableCategory },
        { "isEnableNativeVideo", &CMSSettings::isEnableNativeVideo },
        { "isEnableShowTabbar", &CMSSettings::isEnableShowTabbar },
        { "isEnableRateStoreKit", &CMSSettings::isEnableRateStoreKit },
    };
    // `s.*flag` selects the member named by the row; a missing or wrong-typed key leaves it
    // unchanged.
    for (auto [key, flag] : flags)
        presentBool(s.*flag, document, key);

    presentInteger(s.repeatShowRateApp, document, "repeatShowRateApp");

    static constexpr std::pair<const char*, bool CMSSettings::*> laterFlags[] = {
        { "isEnableDownloadAudio", &CMSSettings::isEnableDownloadAudio },
        { "isDefaultAudioRepeat", &CMSSettings::isDefaultAudioRepeat },
        { "isEnableLogo", &CMSSettings::isEnableLogo },
        { "isEnableDownloadVideo", &CMSSettings::isEnableDownloadVideo },
        { "isEnableWidgets", &CMSSettings::isEnableWidgets },
        { "isEnableLoadMore", &CMSSettings::isEnableLoadMore },
        { "isEnableYTWebPlayer", &CMSSettings::isEnableYTWebPlayer },
        { "isEnableReloadHomeData", &CMSSettings::isEnableReloadHomeData },
        { "isEnableAddToPlaylist", &CMSSettings::isEnableAddToPlaylist },
        { "isEnableRememberTabbarIndex", &CMSSettings::isEnableRememberTabbarIndex },
        { "isNeedToCheckInternet", &CMSSettings::isNeedToCheckInternet },
        { "isEnablePredict", &CMSSettings::isEnablePredict },
    };
    for (auto [key, flag] : laterFlags)
        presentBool(s.*flag, document, key);

    presentText(s.liveScorePath, document, "liveScorePath");
}

// When the document has no "themeStyle", `style` is null: the "always" colours become black, the
// "present" ones keep their values, and the two fallback colours at the end follow the black ones.
void CMSConfig::parseThemeStyle(const Json& document)
{
    auto& theme = settings().themeStyle;
    const Json& style = member(document, "themeStyle");
    alwaysColor(theme.bgColor, style, "bgColor");
    alwaysColor(theme.textColor, style, "textColor");
    alwaysColor(theme.bgColorNavigationBar, style, "bgColorNavigationBar");
    alwaysColor(theme.textColorNavigationBar, style, "textColorNavigationBar");
    presentColor(theme.textColorSubtitle, style, "textColorSubtitle");
    presentColor(theme.textColorHighlightedSubtitle, style, "textColorHighlightedSubtitle");
    presentColor(theme.bgTimeLabelSubtitle, style, "bgTimeLabelSubtitle");
    presentText(theme.font, style, "font");
    presentColor(theme.sectionHeaderTextColor, style, "sectionHeaderTextColor");
    alwaysColor(theme.playerControlColor, style, "playerControlColor");
    // Written out because presentInteger takes a plain integer and this field is optional.
    if (auto size = kit::jsonInteger(style, "fontSizeSubtitle"))
        theme.fontSizeSubtitle = *size;
    // Fallbacks take the colour just read in this pass.
    theme.highlightColor = colorValue(style, "highlightColor").value_or(
        theme.bgColorNavigationBar.value_or(kit::Color::black()));
    presentText(theme.themeName, style, "themeName");
    // bgColor has to be read before this line. Otherwise a second document would get its header
    // colour from the first one's background. With bgColor "4BB543" and no sectionHeaderBgColor,
    // both end up the same green. The inner black is only a guard, as alwaysColor has already
    // filled bgColor.
    theme.sectionHeaderBgColor = colorValue(style, "sectionHeaderBgColor").value_or(
        theme.bgColor.value_or(kit::Color::black()));
    presentColor(theme.gradientBackgoundColor, style, "gradientBackgoundColor");
}

// All lists share one reading step, listValue, and differ only in what absence does: homeSections
// is emptied, the others keep what they had.
void CMSConfig::parseSectionLists(const Json& document)
{
    auto& s = settings();
    // A list that is present but not an array reads as absent.
    auto listValue = [&](const char* key) -> std::optional<PlaylistItems> {
        const Json& value = member(document, key);
        // An empty array passes this test, so a document can replace a list with an empty one by
        // sending [], which is different from leaving the key out.
        if (!value.is_array())
            return std::nullopt;
        return parseSectionItems(value);
    };
    // Takes optional targets only; the two plain lists below repeat the same rule by hand.
    auto present = [&](std::optional<PlaylistItems>& target, const char* key) {
        if (auto items = listValue(key))
            target = std::move(*items);
    };

    // Replaced on every application, so a second document without this key clears the list that
    // the first one set.
    s.homeSections = listValue("homeSections").value_or(PlaylistItems {});
    present(s.sideMenu, "sideMenu");
    present(s.moreSections, "moreSections");
    present(s.menuHeader, "menuHeader");
    if (auto items = listValue("videoRelatedSections"))
        s.videoRelatedSections = std::move(*items);
    present(s.newsDetailSections, "newsDetailSections");
    if (auto items = listValue("videoSengmentItems"))
        s.videoSengmentItems = std::move(*items);
    present(s.settingSections, "settingSections");
    present(s.searchSegmentItems, "searchSegmentItems");
    present(s.soundCategoryItems, "soundCategoryItems");
    present(s.localPlaylistItems, "localPlaylistItems");
    present(s.tabbarControllerSections, "tabbarControllerSections");
    present(s.categorySections, "categorySections");
    present(s.guideCarouselItems, "guideCarouselItems");
    present(s.homeCategorySections, "homeCategorySections");
    present(s.playlistHeaderItems, "playlistHeaderItems");
    present(s.youtubeAPIKeys, "youtubeAPIKeys");
    present(s.chooseAudioTrackItems, "chooseAudioTrackItems");
    present(s.recordMenuItems, "recordMenuItems");
    present(s.matchDetailSegmentItems, "matchDetailSegmentItems");
    present(s.leagueRank, "leagueRank");
}

// Three titles follow the "always" rule and become empty text when missing; the other texts keep
// their value, or stay absent if no document has set them.
void CMSConfig::parseLocalize(const Json& document)
{
    auto& texts = settings().localize;
    const Json& localize = member(document, "localize");
    presentText(texts.noDataMessage, localize, "noDataMessage");
    alwaysText(texts.homeTitle, localize, "homeTitle");
    presentText(texts.favoriteTitle, localize, "favoriteTitle");
    presentText(texts.settingTitle, localize, "settingTitle");
    presentText(texts.historyTitle, localize, "historyTitle");
    presentText(texts.noFavoriteMessage, localize, "noFavoriteMessage");
    presentText(texts.noHistoryMessage, localize, "noHistoryMessage");
    alwaysText(texts.ratingTitle, localize, "ratingTitle");
    alwaysText(texts.menuHeaderTitle, localize, "menuHeaderTitle");
    presentText(texts.subMenuHeaderTitle, localize, "subMenuHeaderTitle");
}

// Every path here follows the "present" rule. The three plain strings therefore keep defaults such
// as "sound-data/", and an optional path, once set, cannot be made absent again by a later
// document.
void CMSConfig::parseFirebasePaths(const Json& document)
{
    auto& paths = settings().firebasePaths;
    const Json& firebase = member(document, "firebasePaths");
    presentText(paths.userActivities, firebase, "userActivities");
    presentText(paths.appData, firebase, "appData");
    presentText(paths.keywordSearchHint, firebase, "keywordSearchHint");
    presentText(paths.appSettings, firebase, "appSettings");
    presentText(paths.searchKeyword, firebase, "searchKeyword");
    presentText(paths.leagueURL, firebase, "leagueURL");
    presentText(paths.liveItemPath, firebase, "liveItemPath");
}

void CMSConfig::parseYoutubeAPI(const Json& document)
{
    auto& api = settings().youtubeAPI;
    const Json& youtube = member(document, "youtubeAPI");
    // "key" and "maxResults" are required by the document's contract; when
    // one is missing or not text it reads as absent and keeps its value.
    presentText(api.key, youtube, "key");
    presentText(api.maxResults, youtube, "maxResults");
    // Dictionary rule: null keeps the value, any other unusable value
    // (missing, or of the wrong type) clears it.
    auto dictionary = [&](std::optional<std::string>& target, const char* key) {
        const Json& value = member(youtube, key);
        // member() gives null both for a missing key and for an explicit null, so contains() is
        // needed to tell them apart. {"searchURL": null} keeps the old value, while {} or
        // {"searchURL": 5} clears it. A document without "youtubeAPI" clears all the fields read
        // this way but leaves key and maxResults alone.
        if (value.is_null() && youtube.is_object() && youtube.contains(key))
            return;
        target = value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
    };
    dictionary(api.playlistURL, "playlistURL");
    dictionary(api.searchURL, "searchURL");
    dictionary(api.videoURL, "videoURL");
    dictionary(api.clientName, "clientName");
    dictionary(api.clientVersion, "clientVersion");
    dictionary(api.apiRoot, "apiRoot");
    dictionary(api.pageRoot, "pageRoot");
    dictionary(api.suggestionURL, "suggestionURL");
}

// A document without "admob" sets the three unit IDs to empty text and the next three switches to
// false, while isShowSmartAd, for example, keeps its value. The test units and the true defaults
// of those switches thus hold only until a document is applied.
void CMSConfig::parseAdsSettings(const Json& document)
{
    auto& ads = settings().admob;
    const Json& admob = member(document, "admob");
    alwaysText(ads.bannerID, admob, "bannerID");
    alwaysText(ads.nativeID, admob, "nativeID");
    alwaysText(ads.interstitialID, admob, "interstitialID");
    ads.isEnableBanner = kit::jsonBool(admob, "isEnableBanner").value_or(false);
    ads.isShowInitApp = kit::jsonBool(admob, "isShowInitApp").value_or(false);
    ads.isEnableInterstitial = kit::jsonBool(admob, "isEnableInterstitial").value_or(false);
    presentBool(ads.isShowFullPlayer, admob, "isShowFullPlayer");
    presentBool(ads.isShowSmartAd, admob, "isShowSmartAd");
    // Assigned by hand because the field is optional and presentBool needs a plain bool; it stays
    // absent until a document gives a Boolean.
    if (auto value = kit::jsonBool(admob, "isEnableNative"))
        ads.isEnableNative = *value;
    presentBool(ads.isShowHomeBanner, admob, "isShowHomeBanner");
    presentInteger(ads.frequencyShowInterstitial, admob, "frequencyShowInterstitial");
    presentInteger(ads.minTimeToShowInterstitial, admob, "minTimeToShowInterstitial");
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetCMSConfig { &CMSConfig::resetToDefaults };
