/*
 * Drives banners and full-screen ads through loading, showing, tapping and closing, and checks
 * which callbacks arrive and in what order. A recorder shared by both formats turns the delegate
 * calls into a list of strings, which the tests compare whole. Loading and sliding take time, so a
 * test must call runFor before it looks for their results. Fill policy, click action and forced
 * failures are settings on the shared MobileAds object, made before the load, tap or presentation
 * they are meant to affect. The ad's own views are reached by identifier through the controller
 * the root presents.
 */
#include "kit/services/AdScreenViewController.h"
#include "kit/services/BannerView.h"
#include "kit/services/InterstitialAd.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

using namespace kit;
using Events = std::vector<std::string>;

namespace {

// One list serves both delegate interfaces, so calls from a banner and from an interstitial stand
// in the order they came. The strings are the same for both formats, so a test that uses both must
// know from its own steps which one spoke.
struct Recorder : BannerViewDelegate, InterstitialAdDelegate {
    Events events;
    void adViewDidReceiveAd(BannerView&) override { events.push_back("received"); }
    void adViewDidFailToReceiveAd(BannerView&, const AdError& error) override
    {
        // The error code is written as a number, and the tests build their expected strings with
        // the same conversion.
        events.push_back("failed " + std::to_string(int(error.code)));
    }
    void adViewWillPresentScreen(BannerView&) override { events.push_back("will-present"); }
    void adViewWillDismissScreen(BannerView&) override { events.push_back("will-dismiss"); }
    void adViewDidDismissScreen(BannerView&) override { events.push_back("did-dismiss"); }
    void adViewWillLeaveApplication(BannerView&) override { events.push_back("will-leave"); }

    void interstitialDidReceiveAd(InterstitialAd&) override { events.push_back("received"); }
    void interstitialDidFailToReceiveAd(InterstitialAd&, const AdError& error) override
    {
        events.push_back("failed " + std::to_string(int(error.code)));
    }
    void interstitialWillPresentScreen(InterstitialAd&) override { events.push_back("will-present"); }
    void interstitialDidFailToPresentScreen(InterstitialAd&) override { events.push_back("failed-to-present"); }
    void interstitialWillDismissScreen(InterstitialAd&) override { events.push_back("will-dismiss"); }
    void interstitialDidDismissScreen(InterstitialAd&) override { events.push_back("did-dismiss"); }
    void interstitialWillLeaveApplication(InterstitialAd&) override { events.push_back("will-leave"); }
};

// Each test starts with an empty controller on screen and a fresh recorder. The root is both the
// parent of the banners and the controller that presents the ads' screens.
class AdsTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        root = std::make_shared<ViewController>();
        show(root);
        recorder = std::make_shared<Recorder>();
    }

    // Returns a banner ready to load: it has a unit, a delegate and a root controller, and is
    // already in the view tree, where a tap can reach it.
    std::shared_ptr<BannerView> makeBanner(AdSize size = AdSize::banner())
    {
        auto banner = std::make_shared<BannerView>(size);
        banner->setAdUnitId(MobileAds::testBannerUnitId);
        banner->setRootViewController(root);
        banner->setDelegate(recorder);
        root->view()->addSubview(banner);
        return banner;
    }

    // Searches only the screen that the root is presenting, depth first, and returns the first
    // view with the identifier. The result is null when nothing is presented or nothing matches,
    // so a caller that dereferences it at once must know the ad is up.
    std::shared_ptr<View> find(const std::string& identifier)
    {
        // The search calls itself through the captured variable, which needs a named type; a
        // lambda held in auto could not refer to itself. The return type is spelled out because
        // the branches return different types.
        std::function<std::shared_ptr<View>(View&)> search = [&](View& view) -> std::shared_ptr<View> {
            if (view.identifier() == identifier)
                return view.sharedView();
            for (auto& child : view.subviews())
                if (auto found = search(*child))
                    return found;
            return nullptr;
        };
        auto screen = root->presentedViewController();
        return screen ? search(*screen->view()) : nullptr;
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<Recorder> recorder;
};

} // namespace

TEST_F(AdsTest, BannerFillsAfterTheLatencyAndATapLeavesTheApp)
{
    auto banner = makeBanner();
    banner->load({});
    // The two waits lie on either side of the load delay: the first ends 0.01 s before it, and the
    // next 0.02 s carry the clock 0.01 s past it.
    runFor(MobileAds::shared().loadDelay() - 0.01);
    EXPECT_TRUE(recorder->events.empty()) << "the answer takes the network's time";
    runFor(0.02);
    EXPECT_EQ(recorder->events, Events { "received" });
    EXPECT_TRUE(banner->hasAd());

    ASSERT_TRUE(kit::testing::tap(*banner));
    runFor(1);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma between the braces.
    EXPECT_EQ(recorder->events, (Events { "received", "will-leave" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AdsTest, BannerInAppScreenPresentsAndDismissesInOrder)
{
    // With this action a tap on the banner presents a screen over the root instead of leaving the
    // app, so will-leave must not appear in the list.
    MobileAds::shared().setClickAction(MobileAds::ClickAction::InAppScreen);
    auto banner = makeBanner();
    banner->load({});
    runFor(2);
    ASSERT_TRUE(kit::testing::tap(*banner));
    runFor(1);
    EXPECT_EQ(recorder->events, (Events { "received", "will-present" }));
    ASSERT_NE(root->presentedViewController(), nullptr);

    auto close = find("adCloseButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(kit::testing::tap(*close));
    // Checked before any time is run: will-dismiss comes during the tap itself, while did-dismiss
    // has to wait until the screen has gone.
    EXPECT_EQ(recorder->events.back(), "will-dismiss");
    runFor(1);
    EXPECT_EQ(recorder->events, (Events { "received", "will-present", "will-dismiss", "did-dismiss" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AdsTest, FillPoliciesDecideEachRequest)
{
    struct Case {
        MobileAds::Fill fill;
        int every;
        Events expected;
    };
    const std::string noFill = "failed " + std::to_string(int(AdError::Code::NoFill));
    // The number matters for EveryNth: with 3, the first two requests go unfilled and the third
    // gets an ad.
    const Case cases[] = {
        { MobileAds::Fill::Always, 1, { "received", "received", "received" } },
        { MobileAds::Fill::Never, 1, { noFill, noFill, noFill } },
        { MobileAds::Fill::EveryNth, 3, { noFill, noFill, "received" } },
    };
    for (const auto& test : cases) {
        MobileAds::shared().setFillPolicy(test.fill, test.every);
        recorder->events.clear();
        auto banner = makeBanner();
        for (int request = 0; request < 3; ++request) {
            // The same banner is loaded again for each request, with enough time between for the
            // answer, so three requests give three events and none replaces another.
            banner->load({});
            runFor(2);
        }
        EXPECT_EQ(recorder->events, test.expected);
        // A tap on a banner without an ad does nothing.
        if (!banner->hasAd()) {
            // The tap does land on the banner, as the result shows, but the list of events stays
            // as it was.
            EXPECT_TRUE(kit::testing::tap(*banner));
            runFor(1);
            EXPECT_EQ(recorder->events, test.expected);
        }
        // The root lives through all the cases, so a banner left in it would lie in the same place
        // as the next one.
        banner->removeFromSuperview();
    }
}

// A policy for one format leaves the other's alone: banners fill while
// interstitials do not, and the other way round.
TEST_F(AdsTest, EachFormatHasAFillPolicyOfItsOwn)
{
    const std::string noFill = "failed " + std::to_string(int(AdError::Code::NoFill));
    // The pairs are written out as std::pair so that the compiler can deduce the list's type; bare
    // inner braces would not compile.
    for (auto [banners, interstitials] : { std::pair { MobileAds::Fill::Always, MobileAds::Fill::Never },
             std::pair { MobileAds::Fill::Never, MobileAds::Fill::Always } }) {
        MobileAds::shared().setFillPolicy(MobileAds::Format::Banner, banners);
        MobileAds::shared().setFillPolicy(MobileAds::Format::Interstitial, interstitials);
        recorder->events.clear();
        auto banner = makeBanner();
        // The banner gets its answer before the interstitial is even loaded. That fixes the order
        // of the two events, whose strings do not say which format they came from.
        banner->load({});
        runFor(2);
        auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
        ad->setDelegate(recorder);
        ad->load({});
        runFor(2);
        const auto said = [&](MobileAds::Fill fill) { return fill == MobileAds::Fill::Always ? std::string("received") : noFill; };
        EXPECT_EQ(recorder->events, (Events { said(banners), said(interstitials) }));
        EXPECT_EQ(ad->isReady(), interstitials == MobileAds::Fill::Always);
        banner->removeFromSuperview();
    }
}

TEST_F(AdsTest, BannerWithoutUnitFailsAndANewerLoadSupersedesAnOlderOne)
{
    auto banner = makeBanner();
    banner->setAdUnitId("");
    banner->load({});
    runFor(2);
    EXPECT_EQ(recorder->events, Events { "failed " + std::to_string(int(AdError::Code::InvalidRequest)) });

    recorder->events.clear();
    banner->setAdUnitId(MobileAds::testBannerUnitId);
    banner->load({});
    runFor(0.5);
    // This second request goes out while the first is still unanswered. The long wait after it
    // would let both answers through, so a single event shows that the older one was dropped.
    banner->load({});
    runFor(3);
    EXPECT_EQ(recorder->events, Events { "received" });
}

TEST_F(AdsTest, SizesFollowTheNetworkAndTheScreen)
{
    // A size is looked up by the network's own constant name. The result is an optional, empty for
    // a name that is not known, as with "large banner" below.
    EXPECT_EQ(AdSize::named("kGADAdSizeLargeBanner")->resolved(), (Size { 320, 100 }));
    EXPECT_EQ(AdSize::named("kGADAdSizeFullBanner")->resolved(), (Size { 468, 60 }));
    EXPECT_EQ(AdSize::named("kGADAdSizeBanner")->resolved(), (Size { 320, 50 }));
    EXPECT_EQ(AdSize::named("kGADAdSizeMediumRectangle")->resolved(), (Size { 300, 250 }));
    EXPECT_FALSE(AdSize::named("large banner").has_value());
    EXPECT_EQ(AdSize::smartBannerPortrait().resolved(), (Size { 375, 50 }));
    // The smart banner takes its width from the current screen and is worked out when asked for.
    // The same call therefore gives 375 by 50 before this change and 768 by 90 after it.
    Screen::setProfile(DeviceProfile::pad());
    EXPECT_EQ(AdSize::smartBannerPortrait().resolved(), (Size { 768, 90 }));

    auto banner = makeBanner(AdSize::fullBanner());
    banner->setFrame({ 10, 20, 468, 60 });
    banner->setAdSize(AdSize::largeBanner());
    // A new ad size changes the frame's size and keeps its origin: 468 by 60 at (10, 20) becomes
    // 320 by 100 at the same point.
    EXPECT_EQ(banner->frame(), (Rect { 10, 20, 320, 100 }));
}

TEST_F(AdsTest, InterstitialFillPresentAndCloseInTheNetworksOrder)
{
    auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    ad->setDelegate(recorder);
    ad->load({});
    EXPECT_FALSE(ad->isReady());
    runFor(2);
    EXPECT_TRUE(ad->isReady());

    ad->present(root);
    // No time has run since present was called, so the callback must come from inside that call.
    EXPECT_EQ(recorder->events, (Events { "received", "will-present" })) << "will-present comes before the screen";
    runFor(1);
    ASSERT_EQ(root->presentedViewController(), ad->screen());
    EXPECT_EQ(ad->screen()->modalPresentationStyle, ModalPresentationStyle::FullScreen);
    EXPECT_FALSE(ad->isReady()) << "an interstitial shows once";

    // By now the slide is over and the ad has been up long enough to take taps. A tap on the body
    // reports will-leave but keeps the screen up, so the close button can still be found
    // afterwards.
    ASSERT_TRUE(kit::testing::tap(*find("adBody")));
    ASSERT_TRUE(kit::testing::tap(*find("adCloseButton")));
    runFor(1);
    EXPECT_EQ(recorder->events, (Events { "received", "will-present", "will-leave", "will-dismiss", "did-dismiss" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Used: presenting again, or loading again, fails.
    ad->present(root);
    ad->load({});
    runFor(2);
    // Five events, 0 to 4, were checked above, so the two failures are the sixth and seventh. at()
    // throws if one is missing instead of reading past the end.
    EXPECT_EQ(recorder->events.at(5), "failed-to-present");
    EXPECT_EQ(recorder->events.at(6), "failed " + std::to_string(int(AdError::Code::AdAlreadyUsed)));
}

TEST_F(AdsTest, InterstitialNoFillAndFailuresToPresent)
{
    MobileAds::shared().setFillPolicy(MobileAds::Fill::Never);
    auto empty = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    empty->setDelegate(recorder);
    empty->load({});
    runFor(2);
    // The request was refused, so there is nothing to show. That is reported as a failed
    // presentation, and no screen appears.
    empty->present(root);
    runFor(1);
    EXPECT_EQ(recorder->events, (Events { "failed " + std::to_string(int(AdError::Code::NoFill)), "failed-to-present" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    MobileAds::shared().setFillPolicy(MobileAds::Fill::Always);
    struct Case {
        const char* name;
        // A function, so that a case can arrange its own failure and undo it again around the
        // call.
        std::function<void(InterstitialAd&)> present;
    };
    const Case cases[] = {
        { "no root controller", [](InterstitialAd& ad) { ad.present(nullptr); } },
        { "told to fail", [this](InterstitialAd& ad) {
             // The flag is set just around the call, so the failure has to be decided inside
             // present and not when time runs later. Clearing it keeps the setting from reaching
             // other presentations.
             MobileAds::shared().setPresentFails(true);
             ad.present(root);
             MobileAds::shared().setPresentFails(false);
         } },
    };
    for (const auto& test : cases) {
        recorder->events.clear();
        auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
        ad->setDelegate(recorder);
        ad->load({});
        runFor(2);
        test.present(*ad);
        runFor(1);
        EXPECT_EQ(recorder->events, (Events { "received", "failed-to-present" })) << test.name;
        // The ad is used up by being shown, not by the attempt, so the app may present it again
        // after a failure.
        EXPECT_TRUE(ad->isReady()) << test.name << ": a failed presentation leaves the ad unused";
    }
}

TEST_F(AdsTest, NoCallbackReachesADestroyedInterstitialOrBanner)
{
    auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    ad->setDelegate(recorder);
    ad->load({});
    auto banner = makeBanner();
    banner->load({});
    // Both requests are still waiting for their answers. The banner is also taken out of the view
    // tree before its pointer is dropped, so that the tree does not keep it alive.
    ad.reset();
    banner->removeFromSuperview();
    banner.reset();
    // Runs past the time at which the answers would have come. The recorder is still alive, so a
    // stray callback would show up in its list.
    runFor(2);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(AdsTest, TheInterstitialCaptionShowsEveryLineOfALongUnitId)
{
    auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    ad->setDelegate(recorder);
    ad->load({});
    runFor(2);
    ad->present(root);
    runFor(1);

    // Casting a null pointer gives null, so the next check catches both a missing view and one
    // that is not a label.
    auto caption = std::dynamic_pointer_cast<Label>(find("adCaption"));
    ASSERT_TRUE(caption);
    Rect frame = caption->frame();
    // Asks for the height the text needs when wrapped at the label's present width. A frame lower
    // than that would hide the last lines.
    Size needed = caption->sizeThatFits({ frame.size.width, 0 });
    EXPECT_GE(frame.size.height, needed.height) << "no line of the caption is cut off";
    double screenHeight = Screen::main().bounds().size.height;
    EXPECT_NEAR(frame.origin.y + frame.size.height / 2, screenHeight / 2, 1) << "centred";
}

TEST_F(AdsTest, ATapBegunWhileTheInterstitialSlidesInStaysWithTheAppBeneath)
{
    int appTaps = 0;
    auto appButton = Button::make();
    // The button covers the whole root view, so a tap the ad lets through is counted wherever it
    // lands.
    appButton->setFrame(root->view()->bounds());
    appButton->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++appTaps; });
    root->view()->addSubview(appButton);
    auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    ad->setDelegate(recorder);
    ad->load({});
    runFor(2);
    ad->present(root);
    runFor(0.1); // sliding in
    auto window = root->view()->window();
    auto body = find("adBody");
    auto close = find("adCloseButton");
    ASSERT_TRUE(body && close && window);
    // Gives a view's middle in window coordinates. The taps go in at the window by position, so
    // the window itself must decide whether the ad or the app beneath receives them, which is the
    // point under test.
    const auto centre = [&](View& view) { return view.convert(Point { view.bounds().midX(), view.bounds().midY() }, window); };
    window->touches().tap(centre(*body));
    window->touches().tap(centre(*close));
    runFor(0.1);
    EXPECT_EQ(recorder->events, (Events { "received", "will-present" })) << "neither a tap on the ad nor a close";
    // One for the tap at the ad's body and one for the tap at its close button.
    EXPECT_EQ(appTaps, 2) << "the taps reach what the user aimed at";

    // Once it is on screen, it is the ad's.
    runFor(1);
    // The same kind of tap now closes the ad, and the app's count stays at 2: once shown, the ad
    // no longer lets touches through.
    window->touches().tap(centre(*close));
    runFor(1);
    EXPECT_EQ(recorder->events, (Events { "received", "will-present", "will-dismiss", "did-dismiss" }));
    EXPECT_EQ(appTaps, 2);
}

// The app's control sits where the ad shows: a tap meant for it that lands
// in the ad's first half second on screen neither opens the ad, nor closes
// it, nor reaches the app hidden beneath; Escape waits as well. Later taps
// are the ad's.
TEST_F(AdsTest, TheInterstitialTakesNoTapInItsFirstHalfSecondOnScreen)
{
    int appTaps = 0;
    auto appButton = Button::make();
    appButton->setFrame(root->view()->bounds());
    appButton->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++appTaps; });
    root->view()->addSubview(appButton);
    auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    ad->setDelegate(recorder);
    ad->load({});
    runFor(2);
    ad->present(root);
    // Leaves the ad 0.05 s into its time on screen, just after the slide has ended.
    runFor(ViewController::transitionDuration + 0.05); // fully shown
    ASSERT_TRUE(ad->screen() && ad->screen()->isVisible());
    auto body = find("adBody");
    auto close = find("adCloseButton");
    ASSERT_TRUE(body && close);

    // Counted from the end of the slide, the first round comes at 0.05 s and ends at 0.10. The
    // second waits 0.3 s and comes at 0.40, still inside the half second, and ends at 0.45. The
    // 0.2 s after the loop lead to 0.65, where taps count.
    for (double at : { 0.0, 0.3 }) {
        SCOPED_TRACE(at);
        runFor(at == 0 ? 0 : 0.3);
        EXPECT_FALSE(kit::testing::tap(*body)) << "the ad's body takes no tap yet";
        EXPECT_FALSE(kit::testing::tap(*close)) << "the close button takes no tap yet";
        ad->screen()->pressKey(KeyPress { KeyPress::Key::Escape, {} });
        runFor(0.05);
    }
    EXPECT_EQ(recorder->events, (Events { "received", "will-present" })) << "neither a tap on the ad nor a close";
    // The button fills the root view, so a tap that fell through the ad would have been counted.
    // The taps are swallowed, unlike those made during the slide.
    EXPECT_EQ(appTaps, 0) << "nor a tap on the hidden app";

    runFor(0.2);
    ASSERT_TRUE(kit::testing::tap(*body));
    ASSERT_TRUE(kit::testing::tap(*close));
    runFor(1);
    EXPECT_EQ(recorder->events, (Events { "received", "will-present", "will-leave", "will-dismiss", "did-dismiss" }));
    EXPECT_EQ(appTaps, 0);
}

// A player or banner the app adds to the window, or brings to its front,
// while the interstitial is up goes beneath the ad: the ad is what shows
// and what a finger meets there.
TEST_F(AdsTest, WhatTheAppRaisesWhileTheInterstitialIsUpStaysBeneathIt)
{
    auto ad = InterstitialAd::create(MobileAds::testInterstitialUnitId);
    ad->setDelegate(recorder);
    ad->load({});
    runFor(2);
    auto window = root->view()->window();
    ASSERT_TRUE(window);
    int playerTaps = 0;
    auto player = Button::make();
    // The player fills a square of 200 in the window's bottom left corner, added straight to the
    // window and not to the root's view, so it is a sibling of the ad's screen.
    player->setFrame({ 0, window->bounds().height() - 200, 200, 200 });
    player->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++playerTaps; });
    window->addSubview(player);
    ad->present(root);
    runFor(1);

    auto banner = std::make_shared<View>(Rect { 0, window->bounds().height() - 50, window->bounds().width(), 50 });
    window->addSubview(banner);
    // Three ways of raising a view are tried in turn: adding a new one, bringing an old one to the
    // front, and inserting at an index equal to the number of subviews, which asks for the topmost
    // place.
    window->bringSubviewToFront(player.get());
    window->insertSubview(std::make_shared<View>(), window->subviews().size());
    EXPECT_EQ(window->subviews().back(), ad->screen()->view()) << "the ad stays the window's front-most view";
    EXPECT_FALSE(kit::testing::tap(*player)) << "the ad takes a finger over the player";
    EXPECT_EQ(playerTaps, 0);

    ASSERT_TRUE(kit::testing::tap(*find("adCloseButton")));
    runFor(1);
    // The same tap that failed above now reaches the button, so the ad had covered the player
    // without removing or disabling it.
    ASSERT_TRUE(kit::testing::tap(*player)) << "once the ad is gone the player is in front again";
    EXPECT_EQ(playerTaps, 1);
}
