/*
 * Tests pinEdgesToSuperviewOnPad: on a pad it ties a child to its parent with four constraints and
 * leaves a 20 point band at the top, while on a phone or without a parent it leaves the view as it
 * was. The screen constants are reset after a profile change so that the new device is seen.
 */
#include "Views/LayoutFunctions.h"

#include "Core/Constant.h"

#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

namespace {

using PinEdgesTest = kit::testing::UITest;

TEST_F(PinEdgesTest, OnPadFillsTheParentBelowATwentyPointBand)
{
    kit::Screen::setProfile(kit::DeviceProfile::pad());
    resetScreenConstants();
    auto parent = std::make_shared<kit::View>(kit::Rect { 0, 0, 768, 1024 });
    auto child = std::make_shared<kit::View>(kit::Rect { 5, 5, 10, 10 });
    parent->addSubview(child);
    pinEdgesToSuperviewOnPad(*child);
    EXPECT_FALSE(child->translatesAutoresizingMaskIntoConstraints());
    ASSERT_EQ(child->constraints().size(), 4u);
    parent->layoutIfNeeded();
    // The child's old frame plays no part: the height is 1024 - 20 = 1004.
    EXPECT_EQ(child->frame(), (kit::Rect { 0, 20, 768, 1004 }));
    pinEdgesToSuperviewOnPad(*child);
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (kit::Rect { 0, 20, 768, 1004 })) << "a second, equal set changes nothing";
}

TEST_F(PinEdgesTest, OnPhoneOrWithoutParentNothingChanges)
{
    resetScreenConstants();
    auto loose = std::make_shared<kit::View>(kit::Rect { 5, 5, 10, 10 });
    auto parent = std::make_shared<kit::View>(kit::Rect { 0, 0, 375, 667 });
    auto child = std::make_shared<kit::View>(kit::Rect { 5, 5, 10, 10 });
    parent->addSubview(child);
    // Called before the switch to the pad; the loose view is tried after it, so each view meets
    // just one of the two conditions.
    pinEdgesToSuperviewOnPad(*child);
    kit::Screen::setProfile(kit::DeviceProfile::pad());
    resetScreenConstants();
    pinEdgesToSuperviewOnPad(*loose);
    EXPECT_TRUE(child->constraints().empty());
    EXPECT_TRUE(loose->constraints().empty());
    EXPECT_TRUE(child->translatesAutoresizingMaskIntoConstraints());
}

} // namespace
