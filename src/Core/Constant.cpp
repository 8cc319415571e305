/*
 * Answers layout questions from facts about the main screen that are read once, on first use, and
 * then kept. The size functions choose between a pad and a phone value through isIPad().
 * isNotchDevice() stands apart and asks the system on every call. fillPlaceholders is an
 * independent text helper.
 */
#include "Core/Constant.h"

#include "kit/base/SingletonResets.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <optional>

namespace {

struct ScreenFacts {
    kit::Rect bounds;
    kit::UserInterfaceIdiom idiom = kit::UserInterfaceIdiom::Phone;
    bool isIPhoneX = false;
};

// Kept apart from facts() so that resetScreenConstants can empty it without triggering a new
// reading.
std::optional<ScreenFacts>& keptFacts()
{
    static std::optional<ScreenFacts> facts;
    return facts;
}

// The bounds stay as they were at the first call, even if the screen reports others later. A reset
// ends the life of the returned reference, so callers copy what they need at once.
const ScreenFacts& facts()
{
    auto& kept = keptFacts();
    if (!kept) {
        const auto& screen = kit::Screen::main();
        ScreenFacts made;
        made.bounds = screen.bounds();
        made.idiom = screen.idiom();
        made.isIPhoneX = made.idiom == kit::UserInterfaceIdiom::Phone && screen.nativeBounds().height() == 2436;
        kept = made;
    }
    return *kept;
}

template <typename T>
T padOrPhone(T pad, T phone) { return isIPad() ? pad : phone; }

} // namespace

kit::Rect screenBounds() { return facts().bounds; }
kit::UserInterfaceIdiom deviceIdiom() { return facts().idiom; }
bool isIPad() { return facts().idiom == kit::UserInterfaceIdiom::Pad; }
bool isIPhoneX() { return facts().isIPhoneX; }
double statusBarHeight() { return isIPhoneX() ? 40 : 20; }
// Gives 84 when isIPhoneX() is true and 64 otherwise.
double topBarHeight() { return statusBarHeight() + 44; }

bool isNotchDevice()
{
    if (kit::Screen::main().systemMajorVersion() < 11)
        return false;
    const auto window = kit::Application::shared().keyWindow();
    // Without a key window the answer is false, so a call made too early may differ from a later
    // one. An inset of exactly 20 does not count.
    return window && window->windowSafeAreaInsets().top > 20;
}

double videoRowHeight() { return padOrPhone(100.0, 75.0); }
// On a pad 14 becomes 18.9 and rounds to 19; on a phone it stays 14.
double cellTextSize(double phoneSize) { return padOrPhone(std::round(phoneSize * 1.35), phoneSize); }
double notchPlayerExtraHeight() { return padOrPhone(0.0, isIPhoneX() ? 60.0 : 0.0); }
double newsHeaderHeight() { return padOrPhone(325.0, 180.0); }
kit::Size videoCarouselItemSize() { return padOrPhone(kit::Size { 300, 170 }, kit::Size { 215, 120 }); }
double newsRowHeight() { return padOrPhone(425.0, 285.0); }
double videoGridItemWidth() { return padOrPhone(223.0, 140.0); }
double videoGridItemHeight() { return padOrPhone(165.0, 100.0); }
double sectionHeaderHeight() { return 30; }
kit::Size channelItemSize() { return padOrPhone(kit::Size { 120, 120 }, kit::Size { 90, 90 }); }
kit::Size carouselItemSize() { return padOrPhone(kit::Size { 185, 155 }, kit::Size { 125, 125 }); }

void resetScreenConstants() { keptFacts().reset(); }

// Values fill the placeholders in order: "a=%@&b=%@" with one value "1" gives "a=1&b=". Surplus
// values are ignored. Only the format is searched, so a "%@" inside a value is copied as it is.
std::string fillPlaceholders(std::string_view format, const std::vector<std::string>& values)
{
    static constexpr std::string_view placeholder = "%@";
    std::string text;
    size_t next = 0;
    size_t start = 0;
    for (auto found = format.find(placeholder); found != std::string_view::npos; found = format.find(placeholder, start)) {
        text.append(format.substr(start, found - start));
        if (next < values.size())
            text.append(values[next]);
        ++next;
        start = found + placeholder.size();
    }
    text.append(format.substr(start));
    return text;
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetScreenConstants { &resetScreenConstants };
