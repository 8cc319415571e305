// The match header: status lines, minutes, scores, the prediction button,
// the bell's picture and the video button.
#include "MatchDetailTest.h"

#include "Sports/MatchDetail/MatchDetailHeaderView.h"
#include "kit/base/UserDefaults.h"

namespace {

// A missing button or an unset image gives an empty string, so a comparison fails with a readable
// value instead of dereferencing null.
std::string imageName(const std::shared_ptr<kit::Button>& button)
{
    auto image = button ? button->image(kit::ControlState::Normal) : nullptr;
    return image ? image->name() : "";
}

// Keeps only the keywords handed over by the video button, in tap order. The other callbacks are
// swallowed, so a test can press the button without a screen behind the header.
class RecordingHeaderDelegate : public MatchDetailHeaderViewDelegate {
public:
    std::vector<std::string> keywords;
    void didTappedOnBack() override { }
    void didTappedOnNotiWithButton(kit::Button&) override { }
    void didTappedSearchVideoWithKeyword(const std::string& keyword) override { keywords.push_back(keyword); }
    void didTappedPredictScore() override { }
    void didTappedShareScore() override { }
};

// One row of input and expected text. The optional fields keep "no value" apart from an empty
// string, because the header treats the two differently for the playing time.
struct StatusCase {
    const char* status;
    std::optional<std::string> playingTime;
    long long numAutoMin;
    std::optional<std::string> scoreA, scoreB;
    const char* time; // lblTime afterwards; "nib" is what it held before
    const char* date;
    const char* score;
};

} // namespace

TEST_F(MatchDetailTest, HeaderTextsFollowTheStatusAndMinute)
{
    // Minutes 45 and 50 both read as half time, and 60 prints as 60'. The minute and numAutoMin
    // are added: 30 + 2 gives 32'. At 96 the label is cleared, while "abc" or no minute leaves it
    // alone. A played match with an empty time shows 90 : 00, but with none it shows nothing.
    // Missing or empty scores count as 0 only while playing; a played match with empty scores
    // keeps them blank.
    const StatusCase cases[] = {
        { "Playing", "45", 0, "1", "0", "HT", "Live", "1     -     0" },
        { "Playing", "50", 0, "1", "0", "HT", "Live", "1     -     0" },
        { "Playing", "60", 0, "2", "1", "60'", "Live", "2     -     1" },
        { "Playing", "30", 2, "0", "0", "32'", "Live", "0     -     0" },
        { "Playing", "96", 0, "3", "3", "", "Live", "3     -     3" },
        { "Playing", "abc", 0, "1", "1", "nib", "Live", "1     -     1" },
        { "Playing", "", 0, "", "", "", "Live", "0     -     0" },
        { "Playing", std::nullopt, 0, std::nullopt, std::nullopt, "nib", "Live", "0     -     0" },
        { "Played", "", 0, "2", "3", "90 : 00", "Full time", "2     -     3" },
        { "Played", "120", 0, "1", "1", "120", "Full time", "1     -     1" },
        { "Played", std::nullopt, 0, "", "", "", "Full time", "     -     " },
        { "Fixture", std::nullopt, 0, std::nullopt, std::nullopt, "20:45", "Wed May 1", "VS" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.playingTime.value_or("<none>"));
        auto header = std::make_shared<MatchDetailHeaderView>();
        // The marker goes in before configure, so a row expecting "nib" proves that the label was
        // not written, which an empty label could not show.
        header->lblTime->setText("nib");
        auto match = fixture();
        match->status = c.status;
        match->playingTime = c.playingTime;
        match->numAutoMin = c.numAutoMin;
        match->fs_A = c.scoreA;
        match->fs_B = c.scoreB;
        header->configure(match);
        EXPECT_EQ(header->lblTime->text(), c.time);
        EXPECT_EQ(header->lblDate->text(), c.date);
        EXPECT_EQ(header->lblScore->text(), c.score);
        // Drawing leaves the shared record as it was.
        EXPECT_EQ(match->fs_A, c.scoreA);
        EXPECT_EQ(match->fs_B, c.scoreB);
        // The bell is offered only before kick-off and the live picture only during play, so a
        // played match shows neither.
        EXPECT_EQ(header->btnNoti->isHidden(), std::string(c.status) != "Fixture");
        EXPECT_EQ(header->imvLive->isHidden(), std::string(c.status) != "Playing");
    }
}

TEST_F(MatchDetailTest, HeaderLeagueButtonsAndBell)
{
    auto header = std::make_shared<MatchDetailHeaderView>();
    auto match = fixture();
    match->leagueName = "";
    // An empty league name falls back to "Match Detail", whereas a missing one, tried further
    // down, gives an empty label.
    header->configure(match);
    EXPECT_EQ(header->lblLeagueName->text(), "Match Detail");
    EXPECT_EQ(header->btnField->title(kit::ControlState::Normal), "Predict");
    EXPECT_EQ(imageName(header->btnBet), "bet");
    EXPECT_EQ(header->btnVideo->title(kit::ControlState::Normal), "Preview Video >");
    EXPECT_EQ(imageName(header->btnNoti), "matchTonesUnLight");

    // A reminder mark lights the bell without the flag; a stored guess wins
    // over every status.
    kit::UserDefaults::standard().setString("notify-m1", "1");
    // Both keys come from the match id: "notify-m1" is the reminder mark and plain "m1" the stored
    // guess. The matches m2 and m3 below therefore see neither.
    kit::UserDefaults::standard().setString("m1", "2 : 1");
    match->leagueName = std::nullopt;
    header->configure(match);
    EXPECT_EQ(header->lblLeagueName->text(), "");
    EXPECT_EQ(imageName(header->btnNoti), "matchTones");
    EXPECT_EQ(header->btnField->title(kit::ControlState::Normal), "Predicted");
    EXPECT_EQ(imageName(header->btnBet), "ic-idea");

    // A live match without a guess keeps what the button had.
    auto live = fixture("m2");
    live->status = "Playing";
    auto fresh = std::make_shared<MatchDetailHeaderView>();
    // Set before configure so that an untouched title can be told from one written by the header.
    fresh->btnField->setTitle("nib");
    fresh->configure(live);
    EXPECT_EQ(fresh->btnField->title(kit::ControlState::Normal), "nib");
    EXPECT_EQ(fresh->btnVideo->title(kit::ControlState::Normal), "Live");

    auto played = fixture("m3");
    played->status = "Played";
    // The header that just showed the live match is configured again, so the played texts must
    // replace "nib" and "Live" on a view already in use.
    fresh->configure(played);
    EXPECT_EQ(fresh->btnField->title(kit::ControlState::Normal), "Result");
    EXPECT_EQ(fresh->btnVideo->title(kit::ControlState::Normal), "Highlight Video >");
}

TEST_F(MatchDetailTest, VideoButtonLogsThenHandsTheKeyword)
{
    struct Case {
        std::optional<std::string> status;
        const char* keyword;
        const char* action;
    };
    // Only "Playing" and "Played" have wording of their own. An unlisted status such as
    // "Postponed" and a missing one both fall through to the preview keyword and action.
    const Case cases[] = {
        { "Playing", "Harbour City vs Northgate Rovers - Live Stream", "match-header-video-live" },
        { "Played", "Harbour City vs Northgate Rovers - Highlights", "match-header-video-highlight" },
        { "Postponed", "Harbour City vs Northgate Rovers - Preview", "match-header-video-preview" },
        { std::nullopt, "Harbour City vs Northgate Rovers - Preview", "match-header-video-preview" },
    };
    auto delegate = std::make_shared<RecordingHeaderDelegate>();
    auto header = std::make_shared<MatchDetailHeaderView>();
    header->delegate = delegate;
    for (const auto& c : cases) {
        auto match = fixture();
        match->status = c.status;
        header->configure(match);
        // Events of earlier rows are dropped here, so the check below sees exactly one action for
        // this tap.
        sink->clear();
        header->btnVideo->sendActions(kit::ControlEvent::TouchUpInside);
        EXPECT_EQ(delegate->keywords.back(), c.keyword);
        EXPECT_EQ(actions(), std::vector<std::string> { c.action });
    }
    // Without both names the button does nothing.
    auto nameless = fixture();
    nameless->team_B_name = std::nullopt;
    header->configure(nameless);
    // The delegate still holds the four keywords from the table, so the count is compared with its
    // earlier value and not with zero.
    const size_t before = delegate->keywords.size();
    sink->clear();
    header->btnVideo->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate->keywords.size(), before);
    EXPECT_TRUE(actions().empty());
}
