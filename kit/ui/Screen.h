// Screen and DeviceProfile: the device the app believes it runs on.
//
// A profile fixes the screen size in points, the scale, the idiom, the
// safe-area insets (status bar, notch, home indicator) and the system
// version. The default is a 375×667 phone at scale 2; tests and the desktop
// host switch profiles (notch phone, pad) with Screen::setProfile. Native
// bounds are in pixels, as the platform reports them (the notch phone's
// native height is 2436).
#pragma once

#include "kit/ui/Geometry.h"

#include <string>

namespace kit {

enum class UserInterfaceIdiom { Phone, Pad };

struct DeviceProfile {
    std::string name;
    Size size;
    double scale = 2;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    EdgeInsets safeAreaInsets;
    bool hasNotch = false;
    std::string systemVersion = "13.0";

    static DeviceProfile phone();      // 375×667 @2, status bar 20
    static DeviceProfile notchPhone(); // 375×812 @3, insets 44 / 34
    static DeviceProfile pad();        // 768×1024 @2, status bar 20
    double statusBarHeight() const { return safeAreaInsets.top; }
};

class Screen {
public:
    static Screen& main();
    // Replaces the profile (tests, the desktop host's device menu).
    static void setProfile(DeviceProfile);

    const DeviceProfile& profile() const { return m_profile; }
    Rect bounds() const { return { 0, 0, m_profile.size.width, m_profile.size.height }; }
    double scale() const { return m_profile.scale; }
    double nativeScale() const { return m_profile.scale; }
    Rect nativeBounds() const { return { 0, 0, m_profile.size.width * m_profile.scale, m_profile.size.height * m_profile.scale }; }
    UserInterfaceIdiom idiom() const { return m_profile.idiom; }
    bool isPad() const { return m_profile.idiom == UserInterfaceIdiom::Pad; }
    const std::string& systemVersion() const { return m_profile.systemVersion; }
    // Major system version as a number (13 for "13.0").
    int systemMajorVersion() const;

private:
    DeviceProfile m_profile = DeviceProfile::phone();
};

} // namespace kit
