/*
 * Shows alerts and toasts, formats text, dates and durations, reads typed values from the user
 * defaults, finds bundle files and judges web addresses. The toast calls differ only in colour,
 * height and fade time and all end in showToastLabel. The number readers share optionalNumberValue
 * and add their own default, and formatCountdown leaves shorter spans to formatDuration. The
 * interstitial counter and the device key are each read first and written back in a separate step,
 * which relies on the calls staying on one queue.
 */
#include "Core/Utils.h"

#include "Core/BrandingResources.h"
#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "Core/RandomText.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/Calendar.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/base/TextCase.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/net/Url.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Application.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <cstdio>
#include <string_view>

namespace {

// Characters a file name may keep. The upper-case run has a second 'K', and
// upper case never survives the lower-casing anyway.
constexpr std::string_view fileNameCharacters = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLKMNOPQRSTUVWXYZ1234567890_:-";

// The width of two is a minimum, not a limit: 5 prints as "05" and 125 as "125". The buffer has
// room for two numbers of the longest possible length.
std::string twoDigitClock(long long minutes, long long seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, seconds);
    return text;
}

std::string threePartClock(long long hours, long long minutes, long long seconds)
{
    char text[80];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    return text;
}

// One pass from left to right; a replacement is never looked at again.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to)
{
    // `from` must not be empty, or `start` would never move on. Text made by a replacement is not
    // matched again, so replacing "---" with "-" turns "-----" into "---", not into "-".
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (auto found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start);
    return result;
}

// How far above the window's bottom edge a toast's top edge lies, for an iPad and for other
// devices.
struct ToastPlacement {
    double padDistance;
    double otherDistance;
};

// The label's top is the window height less the distance, so in a window 800 high a distance of
// 180 puts it at 620. Both animation blocks hold the label, and the completion block takes it off
// the window once the fade ends.
void showToastLabel(const std::string& text, const std::string& hexColor, ToastPlacement placement, double fadeSeconds)
{
    const auto window = kit::Application::shared().keyWindow();
    if (!window)
        return;
    const double distance = isIPad() ? placement.padDistance : placement.otherDistance;
    auto label = std::make_shared<kit::Label>(
        kit::Rect { 10, window->frame().height() - distance, screenBounds().width() - 20, 35 });
    label->setBackgroundColor(colorFromHexString(hexColor, 1.0));
    label->setTextColor(kit::Color::white());
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setText(text);
    label->setNumberOfLines(0);
    label->setAlpha(1);
    label->layer().cornerRadius = 10;
    label->setClipsToBounds(true);
    window->addSubview(label);
    kit::View::animate(
        fadeSeconds, 1.0, kit::AnimationOptions::CurveEaseOut, [label] { label->setAlpha(0); },
        [label](bool) { label->removeFromSuperview(); });
}

} // namespace

void Utils::showAlert(const std::string& title, const std::string& message)
{
    // The top screen is picked now, not when the queued block runs, so the alert goes to the
    // screen that was on top at the time of the call.
    auto top = kit::topViewController();
    if (!top)
        return;
    kit::mainQueue().async([top, title, message] {
        auto alert = kit::AlertController::make(title, message, kit::AlertController::Style::Alert);
        alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Default));
        top->present(alert, true);
    });
}

void Utils::showToast(const std::string& text) { showToastLabel(text, "4BB543", { 250, 180 }, 3.0); }

void Utils::showToastWithDuration(const std::string& text, double fadeSeconds)
{
    showToastLabel(text, "4BB543", { 220, 180 }, fadeSeconds);
}

void Utils::showToastWithType(const std::string& text, int kind, double fadeSeconds)
{
    const char* color = kind == 2 ? "FFCC00" : kind == 3 ? "FF0000" : "4BB543";
    showToastLabel(text, color, { 220, 180 }, fadeSeconds);
}

std::shared_ptr<kit::GradientLayer> Utils::gradientLayer()
{
    auto layer = std::make_shared<kit::GradientLayer>();
    const auto bounds = screenBounds();
    layer->frame = kit::Rect { 0, 0, bounds.width(), bounds.height() };
    const auto& theme = CMSConfig::settings().themeStyle;
    // The theme's colours are used only as a pair. With just one of them set, both fixed colours
    // apply, so a theme colour is never mixed with a fixed one.
    if (theme.bgColorNavigationBar && theme.bgColor)
        layer->colors = { *theme.bgColorNavigationBar, *theme.bgColor };
    else
        layer->colors = { colorFromHexString("2193b0", 1.0), colorFromHexString("6dd5ed", 1.0) };
    return layer;
}

std::unique_ptr<kit::Timer> Utils::delay(double seconds, kit::Block block)
{
    // The timer keeps a copyable callable; the block, run at most once, is shared into it.
    auto held = std::make_shared<kit::Block>(std::move(block));
    return kit::Timer::scheduled(seconds, false, [held](kit::Timer&) { (*held)(); });
}

std::string Utils::sanitizeFileName(const std::string& text)
{
    // Case mapping works on whole characters; filtering then drops every
    // byte of a character outside ASCII, since none of them is allowed.
    const std::string lower = kit::lowercased(text);
    std::string kept;
    kept.reserve(lower.size());
    for (char c : lower) {
        if (static_cast<unsigned char>(c) < 0x80 && fileNameCharacters.find(c) != std::string_view::npos)
            kept.push_back(c);
    }
    // Blanks and colons have to become dashes before the runs are shortened, because " - " only
    // then forms a "---". "Live: Rock - Mix" goes through "live--rock---mix" to "live--rock-mix";
    // a run of two dashes stays.
    kept = replaceAll(kept, " ", "-");
    kept = replaceAll(kept, ":", "-");
    return replaceAll(kept, "---", "-");
}

// A negative count is raised to zero before the cast, which would otherwise turn it into a huge
// length.
std::string Utils::randomString(int count) { return randomAlphanumericText(count > 0 ? static_cast<size_t>(count) : 0); }

std::string Utils::currentTimeString()
{
    kit::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter.string(kit::Date::now());
}

// Accepts texts such as "2024-01-05T08:30:00+0000". Callers can't tell a text that failed to parse
// from one that means the present moment; relativeDateText then shows the current time.
kit::Date Utils::parseDateString(const std::string& text)
{
    kit::DateFormatter formatter;
    formatter.setLocale(kit::Locale::posix());
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
    return formatter.date(text).value_or(kit::Date::now());
}

std::string Utils::relativeDateText(const std::string& text)
{
    kit::DateFormatter formatter;
    formatter.setDateStyle(kit::DateFormatter::Style::Long);
    formatter.setTimeStyle(kit::DateFormatter::Style::Short);
    formatter.setDoesRelativeDateFormatting(true);
    return formatter.string(parseDateString(text));
}

std::string Utils::formatDuration(long long seconds)
{
    if (seconds < 0)
        return "00:00";
    // Whole minutes less those already counted as hours: 3725 seconds give 62 - 60 = 2, and the
    // result is "01:02:05".
    const long long minutes = seconds / 60 - (seconds / 3600) * 60;
    if (seconds < 3600)
        return twoDigitClock(minutes, seconds % 60);
    return threePartClock(seconds / 3600, minutes, seconds % 60);
}

std::string Utils::formatCountdown(long long seconds)
{
    // The switch comes at 25 hours, not at 24, so 86400 still reads "24:00:00" while 90000 reads
    // "1 days, 01:00:00". Negative input also leaves here and gets the zero text.
    if (seconds < 90000)
        return formatDuration(seconds);
    // For 200000 seconds there are 55 hours, 33 minutes and 2 days; taking 48 hours off the 55
    // gives "2 days, 07:33:20".
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 - hours * 60;
    const long long days = seconds / 86400;
    char text[120];
    std::snprintf(text, sizeof text, "%lld days, %02lld:%02lld:%02lld", days, hours - days * 24, minutes, seconds % 60);
    return text;
}

long long Utils::minutesBetween(kit::Date earlier, kit::Date later)
{
    // This counts changes of the minute, not elapsed time: from 10:00:59 to 10:01:01 is 1, though
    // only two seconds pass.
    return kit::Calendar::current().minuteBoundariesBetween(earlier, later);
}

std::optional<double> Utils::optionalNumberValue(const std::string& key)
{
    const auto value = kit::UserDefaults::standard().object(key);
    if (!value)
        return std::nullopt;
    // Booleans count as 1 or 0, so boolValue and numberValue can read a key stored either way. A
    // number kept as text, such as "5", gives none.
    if (value->is_boolean())
        return value->get<bool>() ? 1.0 : 0.0;
    if (value->is_number())
        return value->get<double>();
    return std::nullopt;
}

double Utils::numberValue(const std::string& key) { return optionalNumberValue(key).value_or(1.0); }

bool Utils::boolValue(const std::string& key) { return optionalNumberValue(key).value_or(0.0) != 0.0; }

void Utils::increaseInterstitialCounter()
{
    auto& defaults = kit::UserDefaults::standard();
    // A missing or non-numeric value reads as 1 here, so the first increase replaces it with 2.
    defaults.setObject(interstitialCounterKey, numberValue(interstitialCounterKey) + 1);
    defaults.synchronize();
}

std::string Utils::deviceKey()
{
    auto& defaults = kit::UserDefaults::standard();
    // An empty stored text counts as missing, so a new key is made and saved over it before it is
    // returned; later calls then find that one.
    if (auto stored = defaults.stringForKey(deviceKeyKey); stored && !stored->empty())
        return *stored;
    auto key = randomString(6);
    defaults.setString(deviceKeyKey, key);
    defaults.synchronize();
    return key;
}

// The leading "::" selects the free function. Without it the name would mean this method, which
// would call itself without end.
std::optional<std::filesystem::path> Utils::manifestPath() { return ::manifestPath(); }

std::optional<std::filesystem::path> Utils::sectionsPath() { return ::sectionsPath(); }

std::optional<std::filesystem::path> Utils::appDataJSONPath(const std::string& name)
{
    // Names come from settings data: one plain name inside "AppData/" only.
    if (!kit::AppPaths::isSafeFileName(name))
        return std::nullopt;
    return kit::Bundle::main().path(name, "json", "AppData");
}

std::string Utils::appVersion()
{
    const auto version = kit::Bundle::main().infoValue("CFBundleShortVersionString");
    if (version && version->is_string())
        return version->get<std::string>();
    return "1.0";
}

void Utils::checkURLStatus(const std::string& url, kit::OnceCallback<void(bool)> completion)
{
    // The probe outlives its caller's scope on purpose: the answer comes
    // back on the system queue whatever the caller does meanwhile.
    auto token = kit::HttpClient::shared().get(
        url,
        [completion = std::move(completion)](kit::HttpResult result) mutable {
            if (result.reply.status != 0)
                KIT_LOG_INFO() << "statusCode = " << result.reply.status;
            // Only 200 counts as available; another success status such as 204 answers false.
            const bool available = result.ok() && result.reply.status == 200;
            if (completion)
                completion(available);
        },
        kit::systemQueue());
    token.detach();
}

std::optional<std::string> Utils::videoIdFromURL(const std::string& url)
{
    const auto parsed = kit::Url::fromString(url);
    if (!parsed)
        return std::nullopt;
    // The first "v" item decides, even when it has no value; a later "v" is not looked at.
    for (const auto& item : parsed->queryItems()) {
        if (item.name == "v")
            return item.value;
    }
    return std::nullopt;
}

bool Utils::isNativePlayableURL(const std::string& url)
{
    // A mark counts wherever it stands in the address, the query included, so ".mp4?x=1" matches.
    // Case matters: ".MOV" matches and ".mov" does not.
    for (std::string_view mark : { std::string_view(mediaServerHost), std::string_view(".m3u8"), std::string_view(".mp4"),
             std::string_view(".MOV")}) {
        if (url.find(mark) != std::string::npos)
            return true;
    }
    return false;
}
