/*
 * Checks the layout sizes and device questions for several simulated screens. A test picks a
 * device profile and clears the remembered screen values, then compares the results with fixed
 * numbers. One group of values is kept after the first read while the notch question is asked
 * afresh, and the last test pins down that difference.
 */
#include "UtilsTestSupport.h"

#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace {

class ConstantTest : public UtilsTest {
protected:
    // The profile has to be in place before the next size is read. The reset is needed because
    // sizes already read would otherwise stay those of the earlier profile.
    void useProfile(kit::DeviceProfile profile)
    {
        kit::Screen::setProfile(std::move(profile));
        resetScreenConstants();
    }

    static kit::DeviceProfile largeNotchPhone()
    {
        // 414×896 at scale 3: 2688 pixels high, a notch but not the 2436 screen.
        kit::DeviceProfile profile = kit::DeviceProfile::notchPhone();
        profile.name = "large notch phone";
        profile.size = { 414, 896 };
        return profile;
    }
};

// No profile is set here, so these are the numbers of the default 375×667 phone. The top bar is
// the status bar plus 44, so 20 gives 64.
TEST_F(ConstantTest, PlainPhoneSizes)
{
    EXPECT_EQ(screenBounds(), (kit::Rect { 0, 0, 375, 667 }));
    EXPECT_EQ(deviceIdiom(), kit::UserInterfaceIdiom::Phone);
    EXPECT_FALSE(isIPad());
    EXPECT_FALSE(isIPhoneX());
    EXPECT_EQ(statusBarHeight(), 20);
    EXPECT_EQ(topBarHeight(), 64);
    EXPECT_EQ(videoRowHeight(), 75);
    EXPECT_EQ(notchPlayerExtraHeight(), 0);
    EXPECT_EQ(newsHeaderHeight(), 180);
    EXPECT_EQ(videoCarouselItemSize(), (kit::Size { 215, 120 }));
    EXPECT_EQ(newsRowHeight(), 285);
    EXPECT_EQ(videoGridItemWidth(), 140);
    EXPECT_EQ(videoGridItemHeight(), 100);
    EXPECT_EQ(sectionHeaderHeight(), 30);
    EXPECT_EQ(channelItemSize(), (kit::Size { 90, 90 }));
    EXPECT_EQ(carouselItemSize(), (kit::Size { 125, 125 }));
}

TEST_F(ConstantTest, PadSizes)
{
    useProfile(kit::DeviceProfile::pad());
    EXPECT_TRUE(isIPad());
    EXPECT_FALSE(isIPhoneX());
    EXPECT_EQ(screenBounds(), (kit::Rect { 0, 0, 768, 1024 }));
    EXPECT_EQ(videoRowHeight(), 100);
    EXPECT_EQ(notchPlayerExtraHeight(), 0);
    EXPECT_EQ(newsHeaderHeight(), 325);
    EXPECT_EQ(videoCarouselItemSize(), (kit::Size { 300, 170 }));
    EXPECT_EQ(newsRowHeight(), 425);
    EXPECT_EQ(videoGridItemWidth(), 223);
    EXPECT_EQ(videoGridItemHeight(), 165);
    EXPECT_EQ(sectionHeaderHeight(), 30);
    EXPECT_EQ(channelItemSize(), (kit::Size { 120, 120 }));
    EXPECT_EQ(carouselItemSize(), (kit::Size { 185, 155 }));
}

// The notch phone's status bar of 40 gives a top bar of 84, again 44 more. The larger notch phone
// keeps the plain 20, since these sizes follow isIPhoneX() and not isNotchDevice().
TEST_F(ConstantTest, OnlyThe2436ScreenIsIPhoneXButEveryNotchCounts)
{
    useProfile(kit::DeviceProfile::notchPhone());
    EXPECT_TRUE(isIPhoneX());
    EXPECT_EQ(statusBarHeight(), 40);
    EXPECT_EQ(topBarHeight(), 84);
    EXPECT_EQ(notchPlayerExtraHeight(), 60);

    useProfile(largeNotchPhone());
    EXPECT_FALSE(isIPhoneX());
    EXPECT_EQ(statusBarHeight(), 20);
    EXPECT_EQ(notchPlayerExtraHeight(), 0);
    EXPECT_FALSE(isNotchDevice()) << "no window yet";
    // The notch question needs a key window, so the same profile answers false before this window
    // and true after it.
    auto window = std::make_shared<kit::Window>();
    window->makeKey();
    EXPECT_TRUE(isNotchDevice());

    // The window above is still key, so the system version is the only thing that changes the
    // answer.
    auto oldSystem = largeNotchPhone();
    oldSystem.systemVersion = "10.3";
    useProfile(oldSystem);
    EXPECT_FALSE(isNotchDevice()) << "before system 11";
}

TEST_F(ConstantTest, ScreenFactsAreKeptOnceRead)
{
    EXPECT_FALSE(isIPad());
    // The profile is set directly, without the reset that useProfile does, so the remembered phone
    // values stay in force: a row height of 75 and not the pad's 100.
    kit::Screen::setProfile(kit::DeviceProfile::pad());
    EXPECT_FALSE(isIPad()) << "read once, kept for the process";
    EXPECT_EQ(videoRowHeight(), 75);

    // A key window is present from here on, so the false that follows comes from the pad profile
    // and not from a missing window.
    auto window = std::make_shared<kit::Window>();
    window->makeKey();
    EXPECT_FALSE(isNotchDevice());
    kit::Screen::setProfile(kit::DeviceProfile::notchPhone());
    EXPECT_TRUE(isNotchDevice()) << "asked again on every call";
}

} // namespace
