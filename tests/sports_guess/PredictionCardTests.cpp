// The prediction card: the verdicts and their points, counted once per
// match; the card as a PNG picture; the share flow and its rating step.
#include "GuessTest.h"

#include "Core/Constant.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "kit/base/UserDefaults.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/ActivityViewController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Card = SharePredictScoreVC;

// The rating page is the app's; the card opens whatever the nib registry
// builds under the page's name.
class RatingPage : public kit::ViewController { };

// Looks through the direct subviews of the card's view alone; a label nested deeper would not be
// found.
bool hasConfirmation(Card& card)
{
    for (const auto& view : card.view()->subviews())
        if (view->identifier() == "lblConfirmation")
            return true;
    return false;
}

class PredictionCardTest : public GuessTest {
protected:
    // The match is set before the card is shown, because the verdict, the labels and the points
    // follow from it during the opening.
    std::shared_ptr<Card> open(std::shared_ptr<Match> match)
    {
        auto card = Card::instantiate();
        card->currMatch = std::move(match);
        showPushed(card);
        return card;
    }

    // Kick-off lies two hours back. The scores are texts, so a test can also pass one that is no
    // number.
    std::shared_ptr<Match> playedMatch(const std::string& home, const std::string& away)
    {
        auto match = makeMatch(-7200);
        match->status = "Played";
        match->fs_A = home;
        match->fs_B = away;
        return match;
    }

    // One share through the sheet, answered as the user would, then the
    // confirmation's fade.
    void share(Card& card, bool completed = true)
    {
        card.share_Clicked();
        runFor(0);
        auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(card.presentedViewController());
        ASSERT_TRUE(sheet);
        // A cancelled sheet reports no activity type, so the type is given only for a completed
        // share.
        sheet->finish(completed ? std::optional<std::string>("com.example.post") : std::nullopt, completed);
        // The confirmation is gone 4.5 seconds after the sheet closes. By then the step that
        // follows it, the rating page or the interstitial gate, has happened too, and callers can
        // check it at once.
        runFor(4.5);
    }
};

struct VerdictCase {
    std::string guessHome, guessAway, finalHome, finalAway;
    std::string text;
    long long points;
};

TEST_F(PredictionCardTest, JudgesAPlayedMatchAndAddsItsPointsOnce)
{
    // An exact score earns 10 and the right winner with another score earns 3, as with 3-1 guessed
    // and 1-0 played. One matching number is not enough: 2-0 against 2-3 misses because the winner
    // differs. A draw guessed with other numbers, 1-1 against 2-2, also misses.
    const VerdictCase cases[] = {
        { "2", "1", "2", "1", Card::exactText, 10 },
        { "2", "0", "2", "3", Card::missText, 0 },
        { "3", "1", "1", "0", Card::closeText, 3 },
        { "2", "1", "2", "0", Card::closeText, 3 },
        { "0", "2", "1", "3", Card::closeText, 3 },
        { "1", "1", "2", "2", Card::missText, 0 },
    };
    long long total = 0;
    int index = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text + " " + test.guessHome + "-" + test.guessAway);
        auto match = playedMatch(test.finalHome, test.finalAway);
        // Points are counted once per match, so each row needs an id of its own; it also keeps the
        // stored guesses apart.
        match->matchId = "played-" + std::to_string(index++);
        storeGuess(*match->matchId, test.guessHome, test.guessAway);
        auto card = open(match);
        EXPECT_EQ(card->lblPredictStatus()->text(), test.text);
        EXPECT_FALSE(card->vMatchScore()->isHidden());
        EXPECT_EQ(card->lblTeamAScore()->text(), test.finalHome);
        EXPECT_EQ(card->lblHomeScore()->text(), test.guessHome);
        total += test.points;
        // The total carries over from row to row: 10, 10, 13, 16, 19, 19.
        EXPECT_EQ(Card::totalPoints(), total);

        open(match); // shown again: nothing more
        EXPECT_EQ(Card::totalPoints(), total);
    }
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey(Card::pointsKey), 19);
}

TEST_F(PredictionCardTest, WithoutAVerdictShowsTheChannelOrStatus)
{
    // The guess is there but the final score cannot be compared, so no verdict is given, no points
    // are added, and the status label falls back to the channel.
    auto played = playedMatch("2", "x");
    played->tvChannel = "Sky";
    storeGuess("m1", "2", "1");
    EXPECT_EQ(open(played)->lblPredictStatus()->text(), "Sky") << "a final score that is no number";
    EXPECT_EQ(Card::totalPoints(), 0);

    auto noGuess = playedMatch("1", "0");
    noGuess->matchId = "m2";
    noGuess->tvChannel = "";
    auto card = open(noGuess);
    EXPECT_EQ(card->lblShareTitle()->text(), "Match Score");
    // Without a guess these labels carry the final score; with one they carry the guess, as the
    // verdict test shows.
    EXPECT_EQ(card->lblHomeScore()->text(), "1");
    EXPECT_EQ(card->lblAwayScore()->text(), "0");
    EXPECT_EQ(card->lblPredictStatus()->text(), "Played") << "an empty channel counts as missing";

    auto fixture = makeMatch();
    fixture->matchId = "m3";
    EXPECT_EQ(open(fixture)->lblShareTitle()->text(), "What's score?");
    // The same fixture now takes the id whose guess was stored above. There is a guess but no
    // result yet, so the final score stays hidden.
    fixture->matchId = "m1";
    EXPECT_TRUE(open(fixture)->vMatchScore()->isHidden());
}

TEST_F(PredictionCardTest, TheCardIsAPNGOfItsSizeAtScreenScale)
{
    for (const auto& profile : { kit::DeviceProfile::phone(), kit::DeviceProfile::pad() }) {
        // Profile, constants and window frame are changed in this order before the card is made,
        // so that it is laid out for the new screen.
        kit::Screen::setProfile(profile);
        resetScreenConstants();
        window->setFrame(kit::Screen::main().bounds());
        storeGuess("m1", "2", "1");
        auto card = open(makeMatch());
        auto png = card->cardPNG();
        ASSERT_TRUE(png);
        auto size = card->vContainer()->bounds().size;
        ASSERT_GT(png->size(), 8u);
        // These are the eight signature bytes that open every PNG. The length check before keeps
        // the comparison on real content.
        EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        auto decoded = kit::decodeImage(*png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), static_cast<int>(size.width * profile.scale));
        EXPECT_EQ(decoded->pixelHeight(), static_cast<int>(size.height * profile.scale));
        if (profile.idiom == kit::UserInterfaceIdiom::Pad) {
            EXPECT_EQ(size.width, 600);
            EXPECT_EQ(size.height, 350);
        }
    }
}

TEST_F(PredictionCardTest, ShareHandsTextAndPictureToTheSheet)
{
    auto card = open(makeMatch());
    card->share_Clicked();
    runFor(0);
    auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(card->presentedViewController());
    ASSERT_TRUE(sheet);
    // The count is asserted because the next lines index into the items.
    ASSERT_EQ(sheet->items().size(), 2u);
    EXPECT_EQ(sheet->items()[0].text, "Arsenal vs Chelsea");
    EXPECT_EQ(sheet->items()[1].kind, kit::ActivityItem::Kind::Image);
    EXPECT_TRUE(sheet->items()[1].image);
    EXPECT_EQ(sheet->subject, "Arsenal vs Chelsea");

    sheet->finish("com.example.post", true);
    // Half a second in, the confirmation is still up; after four more seconds it must have been
    // removed from the view.
    runFor(0.5);
    EXPECT_TRUE(hasConfirmation(*card));
    runFor(4);
    EXPECT_FALSE(hasConfirmation(*card));
    // The names are searched for rather than compared as a list, so other actions logged on the
    // way do not matter. The second one ends with the activity type the sheet reported.
    auto names = actions();
    EXPECT_NE(std::find(names.begin(), names.end(), "share-match-present"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "shared-match-com.example.post"), names.end());
}

TEST_F(PredictionCardTest, TheRatingPageComesOnTheFifthCompletedShareOnly)
{
    // Registered under the page's name before any share, since the card looks the page up there on
    // the fifth one.
    kit::Nib::registerController(Card::ratingPageName, [] { return std::make_shared<RatingPage>(); });
    auto card = open(makeMatch());
    share(*card, false); // not completed: not counted
    EXPECT_EQ(interstitialGateCalls, 0);
    for (int shareNumber = 1; shareNumber <= 10; ++shareNumber) {
        SCOPED_TRACE(shareNumber);
        share(*card);
        auto rating = std::dynamic_pointer_cast<RatingPage>(card->presentedViewController());
        EXPECT_EQ(rating != nullptr, shareNumber == 5);
        if (rating) {
            // The page is dismissed and given a second to go, so that the sixth share can present
            // its sheet.
            rating->dismiss(false);
            runFor(1);
        }
    }
    EXPECT_EQ(card->requestRating, 10);
    EXPECT_TRUE(card->hasAskedRate);
    // Ten completed shares, one of which led to the rating page, leave nine for the interstitial
    // gate.
    EXPECT_EQ(interstitialGateCalls, 9);

    // With this key set the user has been asked already, so the fifth share shows no page and all
    // five go to the gate: 9 + 5 = 14.
    kit::UserDefaults::standard().setString(Card::reviewRequestedKey, "1");
    auto asked = open(makeMatch());
    for (int shareNumber = 1; shareNumber <= 5; ++shareNumber)
        share(*asked);
    EXPECT_FALSE(std::dynamic_pointer_cast<RatingPage>(asked->presentedViewController()));
    EXPECT_EQ(interstitialGateCalls, 14);
}

} // namespace
