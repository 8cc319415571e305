// Utils: static helpers every subsystem calls.
//
// Messages to the user (an "OK" alert on the top screen, three kinds of
// toast on the app window), a cancellable main-queue delay, text and time
// (file-name sanitiser, random text, date and duration texts), stored values
// and app facts (user-defaults readers, the interstitial counter, the device key,
// bundle paths, the version) and web addresses (an availability probe, the
// video id of a watch URL, a natively-playable test).
//
// Everything is called on the main queue. The one exception is the probe's
// answer: it arrives on a worker queue, so callers hop to the main queue
// before touching views. Duration texts give their zero text for negative
// input. Nothing here holds state; the only lasting effects are the keys
// "frequencyShowInterstitial_key" and "APPID_KEY" in the user defaults.
#pragma once

#include "kit/base/Date.h"
#include "kit/base/RunLoop.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class GradientLayer;
}

// Posted to reload the radio favourites and the radio history screens.
inline constexpr const char* updateNotiKey = "updateNotiKey";
inline constexpr const char* updateHisNoti = "updateHisNoti";

class Utils {
public:
    static constexpr const char* interstitialCounterKey = "frequencyShowInterstitial_key";
    static constexpr const char* deviceKeyKey = "APPID_KEY";
    // Host of the video service's media servers (natively playable streams).
    static constexpr const char* mediaServerHost = "googlevideo.com";

    // Messages. The alert is presented on a later main-queue turn on the top
    // screen, with one "OK" action; nothing shows without a top screen. A
    // toast is a label near the bottom of the app window that fades out after
    // one second; nothing shows without a window. Toast kind 2 is a notice
    // (yellow), 3 a failure (red), anything else green.
    static void showAlert(const std::string& title, const std::string& message);
    static void showToast(const std::string& text);
    static void showToastWithDuration(const std::string& text, double fadeSeconds);
    static void showToastWithType(const std::string& text, int kind, double fadeSeconds);
    // The base screens' background: the theme's bar and background colours
    // when both are set, else a fixed blue pair, top to bottom, screen-sized.
    static std::shared_ptr<kit::GradientLayer> gradientLayer();

    // Runs `block` on the main run loop `seconds` from now, unless the
    // returned timer is invalidated or dropped first: the caller keeps it in
    // a member (DelayedBlocks), so work delayed by a screen dies with it.
    [[nodiscard]] static std::unique_ptr<kit::Timer> delay(double seconds, kit::Block block);

    // Lower-cases, keeps only ASCII letters, digits, space, '_', ':' and '-',
    // turns spaces and colons into '-' and each "---" into '-'. May be empty;
    // callers add the extension afterwards.
    static std::string sanitizeFileName(const std::string& text);
    // `count` letters and digits, each drawn uniformly.
    static std::string randomString(int count);

    // Now as "yyyy-MM-dd HH:mm:ss" in the device zone and locale.
    static std::string currentTimeString();
    // "yyyy-MM-dd'T'HH:mm:ssZ" read with the POSIX locale; now when it does not parse.
    static kit::Date parseDateString(const std::string& text);
    // The parsed date (now when it does not parse) as long date and short
    // time with relative day words, in the device locale and zone.
    static std::string relativeDateText(const std::string& text);
    // "mm:ss" below an hour, else "hh:mm:ss"; "00:00" for negative input.
    static std::string formatDuration(long long seconds);
    // Like formatDuration up to 25 hours, then "D days, hh:mm:ss".
    static std::string formatCountdown(long long seconds);
    // Minute boundaries crossed from `earlier` to `later` in the current calendar.
    static long long minutesBetween(kit::Date earlier, kit::Date later);

    // The number under `key`; 1 when nothing (or no number) is stored.
    static double numberValue(const std::string& key);
    // The number under `key`; none when nothing or no number is stored.
    static std::optional<double> optionalNumberValue(const std::string& key);
    // The stored number as a Boolean (booleans too); false when absent.
    static bool boolValue(const std::string& key);
    // Adds one to the interstitial counter (so a fresh install stores 2).
    static void increaseInterstitialCounter();
    // Six letters and digits made once and kept for the installation.
    static std::string deviceKey();

    static std::optional<std::filesystem::path> manifestPath();
    static std::optional<std::filesystem::path> sectionsPath();
    // "AppData/<name>.json" in the bundle; none when missing or when the name
    // is not one plain file name (names come from settings data).
    static std::optional<std::filesystem::path> appDataJSONPath(const std::string& name);
    // The bundle's short version text, else "1.0".
    static std::string appVersion();

    // Fetches `url` and answers whether its final status (after redirects)
    // is 200; errors, non-HTTP addresses and other statuses answer false.
    // The completion runs exactly once, on a worker queue, never the main one.
    static void checkURLStatus(const std::string& url, kit::OnceCallback<void(bool)> completion);
    // The value of the first "v" query item; none without one or its value.
    static std::optional<std::string> videoIdFromURL(const std::string& url);
    // True for media-server, ".m3u8", ".mp4" and ".MOV" addresses (case-sensitive).
    static bool isNativePlayableURL(const std::string& url);
};
