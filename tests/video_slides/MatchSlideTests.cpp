// The match slide: texts, colours and hidden parts per status, a clean
// start for every slide, minute texts, logos awaited with a time-out.
#include "VideoEditor/MatchSlideView.h"
#include "VideoEditor/TimeZoneChoice.h"

#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "kit/base/TimeZone.h"
#include "kit/image/ImageIO.h"
#include "kit/image/NamedImage.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/net/LoopbackServer.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/ViewController.h"

namespace {

// SetUp puts this colour into the theme, and the rendering test looks for the same value as the
// pixel 0xeeeeee, so the two must change together.
const kit::Color textColour = kit::Color::fromRGB(0xEEEEEE);
// The live date's colour, compared for exact equality in look().
const kit::Color red = kit::Color::fromRGB(0xFF3B30);

// The two date and time pairs are one moment seven hours apart: 20:45 at GMT+7 is 13:45 UTC. The
// expected texts therefore tell which mode a slide was made in. The logo addresses are empty, and
// the logo test fills in its own.
Match fixture(const std::string& status)
{
    Match match;
    match.matchId = "m1";
    match.leagueId = "17";
    match.leagueName = "Premier League";
    match.status = status;
    match.date_utc = "2019-05-04";
    match.time_utc = "20:45:00";
    match.dateUTC = "2019-05-04";
    match.timeUTC = "13:45:00";
    match.team_A_name = "Harbour City";
    match.team_B_name = "Northgate Rovers";
    match.team_A_logo = "";
    match.team_B_logo = "";
    match.fs_A = "2";
    match.fs_B = "1";
    return match;
}

class MatchSlideTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The theme is set before the slide is made, so the slide cannot pick up another text
        // colour at any point.
        CMSConfig::settings().themeStyle.textColor = textColour;
        TimeZoneChoice::setUseUTCTimeZone(false);
        // A fixed zone keeps "GMT+7" in the expected texts independent of the machine's own zone.
        kit::TimeZone::setCurrent(kit::TimeZone::named("Asia/Bangkok"));
        // The logo test needs this decoder to turn the PNG bytes it serves into images.
        kit::ImageLoader::setDecoder([](const std::string& bytes, double scale) { return kit::decodeImage(bytes, scale); });
        slide = std::make_shared<MatchSlideView>(kit::Rect(0, 0, 375, 211));
        auto screen = std::make_shared<kit::ViewController>();
        show(screen);
        screen->view()->addSubview(slide);
    }
    void TearDown() override
    {
        slide.reset();
        // The UTC choice is static and outlives the test, so it is put back here as well as in
        // SetUp.
        TimeZoneChoice::setUseUTCTimeZone(false);
        UITest::TearDown();
    }

    // A copy of what the slide shows, so that one look can be kept and compared after the slide is
    // configured again.
    struct Look {
        std::string league, teamA, teamB, time, date, score;
        bool timeHidden, dateHidden, liveHidden;
        bool dateRed;
    };
    Look look() const
    {
        // The values follow the order of the fields in Look, so a field added there needs its
        // value at the same place here.
        return {slide->lblLeagueName()->text(), slide->lblTeamAName()->text(), slide->lblTeamBName()->text(),
            slide->lblTime()->text(), slide->lblDate()->text(), slide->lblScore()->text(), slide->lblTime()->isHidden(),
            slide->lblDate()->isHidden(), slide->imvLive()->isHidden(), slide->lblDate()->textColor() == red};
    }

    std::shared_ptr<MatchSlideView> slide;
};

} // namespace

TEST_F(MatchSlideTest, EachStatusShowsItsTextsColoursAndHiddenParts)
{
    struct Row {
        const char* what;
        Match match;
        bool utc;
        // The score label has two uses: a match with a score shows "2 - 1", and one not started or
        // postponed shows its kick-off time there.
        std::string time, date, score;
        bool timeHidden, dateHidden, liveHidden, dateRed;
    };
    Match live = fixture("Playing");
    live.playingTime = "67";
    Match halfTime = fixture("Playing");
    halfTime.playingTime = "45";
    Match finished = fixture("Played");
    // With no minute given, a finished match still gets the text "90 : 00". Its label is hidden,
    // but the table checks hidden texts too.
    finished.playingTime = "";
    Match postponed = fixture("Postponed");
    const Row rows[] = {
        {"not started", fixture("Fixture"), false, "", "Sat May 4", "20:45 GMT+7", true, false, true, false},
        {"live", live, false, "67'", "Live", "2 - 1", false, false, false, true},
        {"half time", halfTime, false, "HT", "Live", "2 - 1", false, false, false, true},
        {"finished", finished, false, "90 : 00", "", "2 - 1", true, true, true, false},
        {"postponed", postponed, false, "", "Sat May 4", "20:45 GMT+7", true, false, true, false},
        {"UTC mode", fixture("Fixture"), true, "", "Sat May 4", "13:45 UTC-0", true, false, true, false},
    };
    for (const auto& row : rows) {
        // The mode has to be chosen before configure, which makes the texts.
        TimeZoneChoice::setUseUTCTimeZone(row.utc);
        slide->configure(row.match);
        Look shown = look();
        EXPECT_EQ(shown.league, "Premier League") << row.what;
        EXPECT_EQ(shown.teamA, "Harbour City") << row.what;
        EXPECT_EQ(shown.teamB, "Northgate Rovers") << row.what;
        EXPECT_EQ(shown.time, row.time) << row.what;
        EXPECT_EQ(shown.date, row.date) << row.what;
        EXPECT_EQ(shown.score, row.score) << row.what;
        EXPECT_EQ(shown.timeHidden, row.timeHidden) << row.what;
        EXPECT_EQ(shown.dateHidden, row.dateHidden) << row.what;
        EXPECT_EQ(shown.liveHidden, row.liveHidden) << row.what;
        EXPECT_EQ(shown.dateRed, row.dateRed) << row.what;
        // A date that is not red could still have some other wrong colour, so these rows also
        // check for the theme's. The finished row follows two live ones on the same slide, which
        // shows that the red is taken back.
        if (!row.dateRed) {
            EXPECT_EQ(slide->lblDate()->textColor(), textColour) << row.what;
        }
    }
}

TEST_F(MatchSlideTest, EverySlideStartsClean)
{
    // Every order of two statuses: the second slide looks as it does alone.
    const char* statuses[] = {"Fixture", "Playing", "Played"};
    for (const char* first : statuses) {
        // Nine pairs in all, including each status followed by itself.
        for (const char* second : statuses) {
            Match next = fixture(second);
            next.playingTime = "70";
            slide->configure(next);
            Look alone = look();
            Match before = fixture(first);
            // The earlier slide differs in its minute and has no league name, so anything left
            // over shows: a stale "30'" would stand where "70'" belongs.
            before.playingTime = "30";
            before.leagueName = std::nullopt;
            slide->configure(before);
            slide->configure(next);
            Look after = look();
            EXPECT_EQ(after.time, alone.time) << first << " then " << second;
            EXPECT_EQ(after.date, alone.date) << first << " then " << second;
            EXPECT_EQ(after.score, alone.score) << first << " then " << second;
            EXPECT_EQ(after.league, alone.league) << first << " then " << second;
            EXPECT_EQ(after.timeHidden, alone.timeHidden) << first << " then " << second;
            EXPECT_EQ(after.dateHidden, alone.dateHidden) << first << " then " << second;
            EXPECT_EQ(after.liveHidden, alone.liveHidden) << first << " then " << second;
            EXPECT_EQ(after.dateRed, alone.dateRed) << first << " then " << second;
        }
    }
}

TEST_F(MatchSlideTest, ALiveSlideFillsAnEmptyScoreInItsOwnCopy)
{
    Match live = fixture("Playing");
    live.fs_A = "";
    live.fs_B = "";
    live.playingTime = "12";
    slide->configure(live);
    EXPECT_EQ(slide->lblScore()->text(), "0 - 0");
    // The filled-in zero is stored in the slide's match as well as drawn, so whoever reads
    // currentMatch sees the same score as the label.
    EXPECT_EQ(slide->currentMatch()->fs_A, "0");
    EXPECT_EQ(live.fs_A, ""); // the caller's record is left alone
}

TEST_F(MatchSlideTest, LeagueNames)
{
    // An empty name and an absent one are different cases: the empty one is replaced by "Match
    // Detail", the absent one leaves the label blank.
    Match empty = fixture("Fixture");
    empty.leagueName = "";
    slide->configure(empty);
    EXPECT_EQ(slide->lblLeagueName()->text(), "Match Detail");
    Match absent = fixture("Fixture");
    absent.leagueName = std::nullopt;
    slide->configure(absent);
    EXPECT_EQ(slide->lblLeagueName()->text(), "");
}

// No fixture is needed, as the text is worked out by a static function from the match alone.
TEST(MatchSlideMinute, MinuteTexts)
{
    struct Row {
        std::optional<std::string> minute;
        long long autoMinutes;
        // No value means that the function gives no text at all, which is distinct from giving an
        // empty one.
        std::optional<std::string> text;
    };
    // The rows sit on the edges of the ranges: 45 to 59 reads as half time, 60 to 95 as the
    // minute, and 96 gives an empty text. "45+2" is not a plain number and gives none. The
    // automatic minutes are added on, so 60 and 3 make 63'.
    const Row rows[] = {
        {"45", 0, "HT"},
        {"46", 0, "HT"},
        {"59", 0, "HT"},
        {"60", 0, "60'"},
        {"95", 0, "95'"},
        {"96", 0, ""},
        {"", 0, ""},
        {"45+2", 0, std::nullopt},
        {std::nullopt, 0, std::nullopt},
        {"60", 3, "63'"},
    };
    for (const auto& row : rows) {
        Match match;
        match.playingTime = row.minute;
        match.numAutoMin = row.autoMinutes;
        // The second argument stays 0, so numAutoMin alone accounts for the added minutes.
        EXPECT_EQ(MatchSlideView::playingTimeText(match, 0), row.text) << row.minute.value_or("(none)");
    }
}

TEST_F(MatchSlideTest, LogosAreAwaitedUntilTheyArriveOrTheTimeOut)
{
    kit::testing::LoopbackServer server;
    // The width of 8 pixels is the mark by which the checks below tell an arrived logo from the
    // placeholder.
    kit::Image logo(8, 8);
    std::fill(logo.data(), logo.data() + 8 * 8 * 4, 0xff);
    auto png = *kit::encodePNG(logo);
    server.reply("/a.png", kit::testing::ScriptedReply {200, {{"Content-Type", "image/png"}}, png, 0, false});
    server.reply("/b.png", kit::testing::ScriptedReply {200, {{"Content-Type", "image/png"}}, png, 0, false});
    Match match = fixture("Fixture");
    match.team_A_logo = server.url("/a.png");
    match.team_B_logo = server.url("/b.png");
    slide->configure(match);
    int settled = 0;
    slide->whenLogosSettled(5, [&] { ++settled; });
    ASSERT_TRUE(runUntilDone([&] { return settled > 0; }));
    // Six seconds run past the five-second time-out, so a time-out that still fired after the
    // logos had arrived would raise the count to 2.
    runFor(6);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(slide->imvTeamALogo()->image()->pixelWidth(), 8);
    EXPECT_EQ(slide->imvTeamBLogo()->image()->pixelWidth(), 8);

    // A logo that takes too long: the time-out settles, with the placeholder in place.
    kit::ImageLoader::shared().clearMemoryCache();
    // The reply is held back for 3 seconds, well beyond the one-second time-out used for this
    // slide.
    server.reply("/slow.png", kit::testing::ScriptedReply {200, {{"Content-Type", "image/png"}}, png, 3, false});
    match.team_A_logo = server.url("/slow.png");
    // This logo can never be fetched, so the slow one is all there is to wait for.
    match.team_B_logo = "not a web address";
    slide->configure(match);
    // The counter is shared with the first wait, so it goes back to zero before the second begins.
    settled = 0;
    slide->whenLogosSettled(1, [&] { ++settled; });
    // 1.5 seconds lie between the time-out at 1 and the reply at 3, so the callback can have come
    // from the time-out alone.
    runFor(1.5);
    EXPECT_EQ(settled, 1);
    EXPECT_NE(slide->imvTeamALogo()->image()->pixelWidth(), 8);
    // The next slide drops the late load: nothing arrives for it later.
    slide->configure(fixture("Played"));
    // Configuring another slide must not call the earlier wait's callback a second time.
    EXPECT_EQ(settled, 1);
}

TEST_F(MatchSlideTest, ABackgroundThatIsNowhereFallsBack)
{
    slide->setBackgroundImage("no-such-stadium.png");
    ASSERT_TRUE(slide->imvBG()->image());
    // The images are compared by name, so the test does not depend on both calls returning the
    // same object.
    EXPECT_EQ(slide->imvBG()->image()->name(), kit::namedImage(MatchSlideView::fallbackBackgroundName)->name());
    EXPECT_EQ(slide->imvBG()->image()->pixelWidth(), 640);
    slide->setBackgroundImage("shield");
    EXPECT_TRUE(slide->imvBG()->image());
}

TEST_F(MatchSlideTest, TheSlideRendersOverItsStadiumAtScreenScale)
{
    Match live = fixture("Playing");
    live.playingTime = "67";
    slide->configure(live);
    slide->setBackgroundImage("stadiumbg.jpg");
    auto image = slide->render();
    ASSERT_TRUE(image);
    // The slide of 375 by 211 points is drawn at two pixels a point, giving 750 by 422, while
    // width() still answers in points.
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 422);
    EXPECT_EQ(image->width(), 375);
    // The pitch shows at the bottom corners, the league bar darkens the top.
    uint32_t pitch = image->pixel(20, 410);
    // The shifts take green from bits 8 to 15 and red from bits 16 to 23. Grass has more green
    // than red.
    EXPECT_GT((pitch >> 8) & 0xff, (pitch >> 16) & 0xff) << std::hex << pitch;
    uint32_t bar = image->pixel(20, 10);
    EXPECT_LT((bar >> 8) & 0xff, 0x60u) << std::hex << bar;
    // The score is drawn in the text colour in the middle.
    bool textDrawn = false;
    // The search covers a box around the centre at (375, 211) and stops at the first match. The
    // mask drops the alpha byte, and one pixel of the pure colour is enough, since the edges of
    // letters are blended with the background.
    for (int x = 300; x < 450 && !textDrawn; ++x)
        for (int y = 150; y < 260 && !textDrawn; ++y)
            textDrawn = (image->pixel(x, y) & 0xffffff) == 0xeeeeee;
    EXPECT_TRUE(textDrawn);
}

TEST_F(MatchSlideTest, TheLiveBadgePlaysOnlyOnALiveSlide)
{
    Match live = fixture("Playing");
    live.playingTime = "67";
    slide->configure(live);
    auto badge = slide->imvLive();
    EXPECT_FALSE(badge->isHidden());
    EXPECT_TRUE(badge->isAnimating());
    auto first = badge->currentImage();
    ASSERT_TRUE(first);
    // The wait must be longer than one frame, yet must not end on the first frame again after a
    // full round, or the comparison below would fail.
    runFor(0.7);
    EXPECT_NE(badge->currentImage(), first) << "the badge moves on to its next frame";

    slide->configure(fixture("Played"));
    EXPECT_TRUE(badge->isHidden());
    // Hiding the badge is not enough: its animation has to stop too, or it would go on running
    // unseen.
    EXPECT_FALSE(badge->isAnimating());
}
