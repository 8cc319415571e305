/*
 * Supplies the built-in device profiles and the single Screen that holds the current one. Screen's
 * accessors read that profile on each call, so a switch shows in the next value asked for.
 */
#include "kit/ui/Screen.h"

#include <cstdlib>

namespace kit {

DeviceProfile DeviceProfile::phone()
{
    return { "phone", { 375, 667 }, 2, UserInterfaceIdiom::Phone, { 20, 0, 0, 0 }, false, "13.0" };
}

DeviceProfile DeviceProfile::notchPhone()
{
    return { "notch phone", { 375, 812 }, 3, UserInterfaceIdiom::Phone, { 44, 0, 34, 0 }, true, "13.0" };
}

DeviceProfile DeviceProfile::pad()
{
    return { "pad", { 768, 1024 }, 2, UserInterfaceIdiom::Pad, { 20, 0, 0, 0 }, false, "13.0" };
}

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

void Screen::setProfile(DeviceProfile profile) { main().m_profile = std::move(profile); }

// atoi stops at the first character that is not a digit, so "13.0" gives 13.
int Screen::systemMajorVersion() const { return std::atoi(m_profile.systemVersion.c_str()); }

} // namespace kit
