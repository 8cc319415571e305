/*
 * Builds the match header in code, registers it as a nib and draws one match into it. Construction
 * runs setupViews, which registers the builder, loads it so that the outlets are filled, then sets
 * fonts and the notch offset. configure writes the outlets according to the match's status and
 * keeps the record, which the video button reads again when tapped. layoutSubviews places the
 * columns anew for the current width. Taps go to the weakly held delegate; only the back button
 * has a fallback without one.
 */
#include "Sports/MatchDetail/MatchDetailHeaderView.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/DateFormatterExtensions.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/UserDefaults.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"

#include <charconv>

namespace {

// Compared exactly, including case. Where configure and videoKeyword choose by status, anything
// but the first two, a missing status included, counts as not yet started.
constexpr const char* statusPlaying = "Playing";
constexpr const char* statusPlayed = "Played";
constexpr const char* statusFixture = "Fixture";

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// Reads a text only if all of it is a number: "45" and "+45" give 45, while "90+3", "45'", an
// empty text and a number too large for the type give none. std::from_chars does not accept a
// leading plus, so it is skipped by hand.
std::optional<long long> wholeNumber(const std::string& text)
{
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && *first == '+')
        ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::shared_ptr<kit::Label> makeLabel(kit::TextAlignment alignment)
{
    auto label = std::make_shared<kit::Label>();
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<kit::Button> makeTextButton(const kit::Font& font, kit::Color color)
{
    auto button = kit::Button::make();
    button->titleLabel()->setFont(font);
    button->setTitleColor(color);
    return button;
}

// The header's content, built for a 375 × 190 header and stretched by
// autoresizing and the header's column layout: a body below the status bar (its top is segmentPosY) with
// the navigation strip, the teams around the score column, and the
// prediction and video buttons along the bottom.
std::shared_ptr<kit::View> buildHeaderNib(kit::Responder* owner)
{
    constexpr double width = 375;
    constexpr double height = 190;
    using namespace kit::Autoresizing;
    const auto& theme = CMSConfig::settings().themeStyle;
    // A theme without a highlight colour falls back to the rows' text colour.
    const kit::Color highlight = theme.highlightColor.value_or(RowParts::textColor());

    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, width, height });
    content->setBackgroundColor(theme.bgColorNavigationBar);
    auto body = std::make_shared<kit::View>(kit::Rect { 0, MatchDetailHeaderView::defaultSegmentPosY, width,
                                                         height - MatchDetailHeaderView::defaultSegmentPosY });
    content->addSubview(body);
    // Only the top constraint is kept, because setupViews changes its constant on notch devices.
    // The other three edges stay pinned to the content.
    auto segmentPosY = body->constrain(kit::LayoutConstraint::Attribute::Top, MatchDetailHeaderView::defaultSegmentPosY);
    body->constrain(kit::LayoutConstraint::Attribute::Leading, 0);
    body->constrain(kit::LayoutConstraint::Attribute::Trailing, 0);
    body->constrain(kit::LayoutConstraint::Attribute::Bottom, 0);

    auto navView = std::make_shared<kit::View>(kit::Rect { 0, 0, width, 44 });
    navView->setAutoresizingMask(FlexibleWidth);
    auto back = kit::Button::make();
    back->setFrame({ 4, 0, 44, 44 });
    back->setTitle("‹");
    back->titleLabel()->setFont(appFont("-Regular", 34));
    back->setTitleColor(RowParts::textColor());
    auto league = makeLabel(kit::TextAlignment::Center);
    // Leaves 52 on each side for a 44 wide button with 4 before and after it. The title is thus
    // 271 wide and stays centred on the strip, clear of both buttons.
    league->setFrame({ 52, 0, width - 104, 44 });
    league->setAutoresizingMask(FlexibleWidth);
    auto bell = kit::Button::make();
    bell->setFrame({ width - 48, 0, 44, 44 });
    bell->setAutoresizingMask(FlexibleLeftMargin);
    bell->setImage(RowParts::bellImage(false));
    navView->addSubview(back);
    navView->addSubview(league);
    navView->addSubview(bell);
    body->addSubview(navView);

    // At 375 a column is 125 wide. A 56 wide logo is centred in its column by taking off half its
    // width: the left one starts at 62.5 - 28 = 34.5, the right one at 375 - 62.5 - 28 = 284.5.
    // layoutSubviews repeats these sums for other widths, so change both together; the tops and
    // heights are set only here.
    const double column = width / 3;
    auto logoA = RowParts::logoView();
    logoA->setFrame({ column / 2 - 28, 48, 56, 56 });
    auto logoB = RowParts::logoView();
    logoB->setFrame({ width - column / 2 - 28, 48, 56, 56 });
    auto teamA = makeLabel(kit::TextAlignment::Center);
    teamA->setFrame({ 8, 108, column - 16, 20 });
    auto teamB = makeLabel(kit::TextAlignment::Center);
    teamB->setFrame({ width - column + 8, 108, column - 16, 20 });

    auto live = std::make_shared<kit::ImageView>(kit::Rect { width / 2 - 16, 44, 32, 12 });
    live->setContentMode(kit::ContentMode::ScaleAspectFit);
    live->setHidden(true);
    auto score = makeLabel(kit::TextAlignment::Center);
    score->setFrame({ column, 58, column, 26 });
    auto time = makeLabel(kit::TextAlignment::Center);
    time->setFrame({ column, 86, column, 20 });
    auto date = makeLabel(kit::TextAlignment::Center);
    date->setFrame({ column, 106, column, 20 });

    auto betIcon = kit::Button::make();
    betIcon->setFrame({ 16, 134, 28, 28 });
    auto field = makeTextButton(appFont("-Semibold", 15), highlight);
    field->setFrame({ 46, 134, 110, 28 });
    field->titleLabel()->setTextAlignment(kit::TextAlignment::Left);
    auto video = makeTextButton(appFont("-Semibold", 15), highlight);
    // Starts at 189 and ends 16 short of the right edge; the flexible left margin keeps that gap
    // when the header widens. The prediction text ends at 156, so the two do not meet.
    video->setFrame({ width - 16 - 170, 134, 170, 28 });
    video->titleLabel()->setTextAlignment(kit::TextAlignment::Right);
    video->setAutoresizingMask(FlexibleLeftMargin);

    // The header's layoutSubviews places the team and score columns.
    for (auto view : std::initializer_list<std::shared_ptr<kit::View>> {
             logoA, logoB, teamA, teamB, live, score, time, date, betIcon, field, video })
        body->addSubview(view);

    // Another kind of owner still gets the content, but no outlets and no button actions.
    if (auto header = dynamic_cast<MatchDetailHeaderView*>(owner)) {
        header->contentView = content;
        header->navView = navView;
        header->lblLeagueName = league;
        header->lblTeamAName = teamA;
        header->lblTeamBName = teamB;
        header->lblTime = time;
        header->lblDate = date;
        header->lblScore = score;
        header->imvTeamALogo = logoA;
        header->imvTeamBLogo = logoB;
        header->imvLive = live;
        header->btnNoti = bell;
        header->btnBack = back;
        header->btnField = field;
        header->btnBet = betIcon;
        header->btnVideo = video;
        header->segmentPosY = segmentPosY;
        // The actions hold the header as a bare pointer. The header owns the content and so its
        // buttons; a shared pointer here would make a cycle. In turn the buttons must not be used
        // after the header is gone.
        auto connect = [header](const std::shared_ptr<kit::Button>& button, void (MatchDetailHeaderView::*action)()) {
            button->addAction(kit::ControlEvent::TouchUpInside, [header, action](kit::Control&) { (header->*action)(); });
        };
        connect(back, &MatchDetailHeaderView::backClicked);
        // The bell's action leads to the delegate, which gets the button itself. The prediction
        // text and its icon below share one action, so a tap on either does the same.
        connect(bell, &MatchDetailHeaderView::addNoti);
        connect(field, &MatchDetailHeaderView::btnPredictClicked);
        connect(betIcon, &MatchDetailHeaderView::btnPredictClicked);
        connect(video, &MatchDetailHeaderView::btnVideo_Clicked);
    }
    return content;
}

} // namespace

MatchDetailHeaderView::MatchDetailHeaderView()
    : MatchDetailHeaderView(kit::Rect { 0, 0, 375, 190 })
{
}

MatchDetailHeaderView::MatchDetailHeaderView(const kit::Rect& frame)
    : kit::View(frame)
{
    setupViews();
}

// Setting up every header calls this, so only the first call registers. A view already registered
// under the name is kept.
void MatchDetailHeaderView::registerNib()
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, buildHeaderNib);
}

// Runs the base layout first, so the columns stand over whatever it did to these frames. Only x
// and width change; y and height stay as built. At a width of 414 a column is 138, and the logos
// start at 41 and 317.
void MatchDetailHeaderView::layoutSubviews()
{
    kit::View::layoutSubviews();
    if (!contentView)
        return;
    // Three columns, whatever the width: the teams outside, the score between.
    const double width = bounds().width();
    const double column = width / 3;
    auto place = [](const std::shared_ptr<kit::View>& view, double x, double w) {
        if (!view)
            return;
        auto frame = view->frame();
        view->setFrame({ x, frame.y(), w, frame.height() });
    };
    place(imvTeamALogo, column / 2 - 28, 56);
    place(imvTeamBLogo, width - column / 2 - 28, 56);
    place(lblTeamAName, 8, column - 16);
    place(lblTeamBName, width - column + 8, column - 16);
    place(lblScore, column, column);
    place(lblTime, column, column);
    place(lblDate, column, column);
    place(imvLive, width / 2 - 16, 32);
}

// The order matters: the builder must be registered before the load, and the load must fill the
// outlets before they are styled. It runs inside the constructor, where the builder's dynamic_cast
// already finds this class. If the nib did not fill contentView, styling is skipped.
void MatchDetailHeaderView::setupViews()
{
    registerNib();
    kit::Nib::loadInto(nibName, *this);
    if (!contentView)
        return;
    const std::pair<std::shared_ptr<kit::Label>, kit::Font> fonts[] = {
        { lblScore, appFont("-Bold", 16) },
        { lblLeagueName, appFont("-Regular", 17) },
        { lblTime, appFont("Light-Italic", 15) },
        { lblDate, appFont("Light-Italic", 15) },
        { lblTeamAName, appFont("-Regular", 15) },
        { lblTeamBName, appFont("-Regular", 15) },
    };
    // Without a theme text colour the labels keep the colour they have.
    const auto textColor = CMSConfig::settings().themeStyle.textColor;
    for (const auto& [label, font] : fonts) {
        if (!label)
            continue;
        label->setFont(font);
        if (textColor)
            label->setTextColor(*textColor);
    }
    if (isNotchDevice() && segmentPosY)
        segmentPosY->setConstant(notchSegmentPosY);
}

// With no first score and "1" for the second, a live match reads 0 to 1, while a finished one
// leaves the first side blank instead of claiming a goalless side.
std::string MatchDetailHeaderView::scoreText(const Match& match, bool zeroForEmpty)
{
    auto side = [zeroForEmpty](const std::optional<std::string>& score) {
        return zeroForEmpty && !hasText(score) ? std::string("0") : score.value_or("");
    };
    return side(match.fs_A) + "     -     " + side(match.fs_B);
}

// A null match is ignored, so the last one stays drawn. The outlets are used directly, so the nib
// must have filled them. The prediction button is drawn last, for every status.
void MatchDetailHeaderView::configure(const std::shared_ptr<Match>& match)
{
    if (!match)
        return;
    // A missing league clears the title, while one sent empty shows the general title.
    if (!match->leagueName)
        lblLeagueName->setText("");
    else
        lblLeagueName->setText(match->leagueName->empty() ? "Match Detail" : *match->leagueName);
    lblTeamAName->setText(match->team_A_name.value_or(""));
    lblTeamBName->setText(match->team_B_name.value_or(""));
    currentMatch = match;

    if (CMSConfig::settings().isEnableLogo) {
        // An rfind from position 0 can match only at the start, so this is a prefix test. The
        // token returned is kept in a member, one per logo, and each draw with logos enabled
        // replaces it, with an empty one when nothing is loaded.
        auto loadLogo = [](kit::ImageView& view, const std::optional<std::string>& logo) -> kit::RequestToken {
            // A logo that is no address keeps what the view shows.
            if (!hasText(logo) || (logo->rfind("http://", 0) != 0 && logo->rfind("https://", 0) != 0))
                return {};
            return RowParts::loadTeamLogo(view, logo);
        };
        m_logoALoad = loadLogo(*imvTeamALogo, match->team_A_logo);
        m_logoBLoad = loadLogo(*imvTeamBLogo, match->team_B_logo);
    }

    // Hidden first, and shown again only by the live branch, so a header drawn again after the
    // match ends does not keep the live mark.
    imvLive->setHidden(true);
    const std::string status = match->status.value_or("");
    if (status == statusPlaying) {
        btnNoti->setHidden(true);
        imvLive->setImage(kit::namedImage("live"));
        imvLive->setHidden(false);
        updateMinuteLabel(*match, 0);
        lblDate->setText("Live");
        lblDate->setTextColor(kit::Color::rgba(1, 0.23, 0.19));
        lblScore->setText(scoreText(*match, true));
        btnVideo->setTitle("Live");
    } else if (status == statusPlayed) {
        btnNoti->setHidden(true);
        // A missing time clears the label; one sent empty is shown as a full match.
        if (!match->playingTime)
            lblTime->setText("");
        else
            lblTime->setText(match->playingTime->empty() ? "90 : 00" : *match->playingTime);
        lblDate->setText("Full time");
        lblScore->setText(scoreText(*match, false));
        btnVideo->setTitle("Highlight Video >");
    } else {
        btnNoti->setHidden(false);
        RowParts::showBell(*btnNoti, MatchReminderBell::isLit(*match));
        if (match->date_utc) {
            kit::DateFormatter formatter;
            const std::string shown = convertDateString(formatter, *match->date_utc, "yyyy-MM-dd", "EEE MMM d");
            // The conversion hands back a text it cannot read unchanged.
            if (shown != *match->date_utc)
                lblDate->setText(shown);
        }
        if (match->time_utc) {
            const auto& time = *match->time_utc;
            const auto colon = time.find(':');
            // Keeps hours and minutes and drops seconds. In "18:30:00" the colons are at 2 and 5,
            // so 5 - 2 - 1 = 2 characters follow the first one, giving "18:30". With a single
            // colon the rest is taken whole; with none the label is left alone.
            if (colon != std::string::npos) {
                const auto next = time.find(':', colon + 1);
                lblTime->setText(time.substr(0, colon) + ":" + time.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
            }
        }
        lblScore->setText("VS");
        btnVideo->setTitle("Preview Video >");
    }
    drawPrediction(*match);
}

// A stored guess wins over the status, so a finished match with a guess reads "Predicted", not
// "Result". Without a guess, a status other than fixture or played leaves both buttons as they
// are.
void MatchDetailHeaderView::drawPrediction(const Match& match)
{
    // The id is tested first because it is dereferenced as the key. Any stored text counts as a
    // guess, even an empty one.
    const bool hasGuess = match.matchId && kit::UserDefaults::standard().stringForKey(*match.matchId).has_value();
    const std::string status = match.status.value_or("");
    if (hasGuess) {
        btnField->setTitle("Predicted");
        btnBet->setImage(kit::namedImage("ic-idea"));
    } else if (status == statusFixture) {
        btnField->setTitle("Predict");
        btnBet->setImage(kit::namedImage("bet"));
    } else if (status == statusPlayed) {
        btnField->setTitle("Result");
        btnBet->setImage(kit::namedImage("bet"));
    }
}

// A missing time or one that is not a whole number leaves the label alone, while an empty one
// clears it.
void MatchDetailHeaderView::updateMinuteLabel(const Match& match, long long extraMinutes)
{
    if (!match.playingTime)
        return;
    const std::string& text = *match.playingTime;
    if (text.empty()) {
        lblTime->setText("");
        return;
    }
    const auto minute = wholeNumber(text);
    if (!minute)
        return;
    // `extraMinutes` only picks the case; the minute shown adds `numAutoMin` instead. "44" with 2
    // extra tests as 46 and shows "HT"; "90" with 6 extra tests as 96 and clears the label; "30"
    // with 2 extra and a `numAutoMin` of 2 shows "32'".
    const long long testMinute = *minute + extraMinutes;
    if (text == "45" || (testMinute >= 46 && testMinute <= 59))
        lblTime->setText("HT");
    else if (testMinute > 95)
        lblTime->setText("");
    else
        lblTime->setText(std::to_string(*minute + match.numAutoMin) + "'");
}

std::string MatchDetailHeaderView::videoKeyword(const Match& match)
{
    // The empty result tells btnVideo_Clicked to stop, before any event is logged.
    if (!hasText(match.team_A_name) || !hasText(match.team_B_name))
        return {};
    const std::string status = match.status.value_or("");
    // Splits the statuses just as configure does for the button's title, so the search fits what
    // the button says.
    const char* suffix = status == statusPlaying ? " - Live Stream" : status == statusPlayed ? " - Highlights" : " - Preview";
    return *match.team_A_name + " vs " + *match.team_B_name + suffix;
}

void MatchDetailHeaderView::backClicked()
{
    // The locked pointer keeps the delegate alive during the call. A delegate takes over leaving
    // the screen entirely; the pop below runs only without one, so the screen is not left twice.
    if (auto target = delegate.lock()) {
        target->didTappedOnBack();
        return;
    }
    if (auto top = kit::topViewController())
        if (auto navigation = top->navigationController())
            navigation->pop(true);
}

void MatchDetailHeaderView::addNoti()
{
    // Passes the button along so that the delegate can work on the very bell that was tapped.
    if (auto target = delegate.lock())
        target->didTappedOnNotiWithButton(*btnNoti);
}

void MatchDetailHeaderView::btnPredictClicked()
{
    if (auto target = delegate.lock())
        target->didTappedPredictScore();
}

void MatchDetailHeaderView::btnShareClicked()
{
    if (auto target = delegate.lock())
        target->didTappedShareScore();
}

void MatchDetailHeaderView::btnVideo_Clicked()
{
    if (!currentMatch)
        return;
    const std::string keyword = videoKeyword(*currentMatch);
    if (keyword.empty())
        return;
    // Read from the shared record at the tap, not remembered from the draw. If the record's status
    // changed in between, the event and the search follow the new one while the title waits for
    // the next configure.
    const std::string status = currentMatch->status.value_or("");
    AnaEvent::logEvent(status == statusPlaying ? "match-header-video-live"
            : status == statusPlayed           ? "match-header-video-highlight"
                                               : "match-header-video-preview");
    // The event above is logged even when no delegate is left to open the search.
    if (auto target = delegate.lock())
        target->didTappedSearchVideoWithKeyword(keyword);
}
