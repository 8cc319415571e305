/*
 * Shows a card that sets the stored guess beside the match's result, awards points for it and
 * shares the card as a picture. viewDidLoad fills the card; for a played match with a guess,
 * fillMatch leads to judgeGuess, which adds to a total in the user defaults, kept beside a list of
 * match ids already counted. A tap on Share runs renderCard, presents the share sheet and, after a
 * completed share, goes through shareFinished and showConfirmation to ratingStep. Those later
 * steps reach the screen through weak bindings, as it may be gone by then.
 */
#include "Sports/Predict/SharePredictScoreVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/Renderer.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr const char* actionSharePresent = "share-match-present";
constexpr const char* actionShareError = "share-match-error";
constexpr const char* actionSharedPrefix = "shared-match-";
constexpr const char* actionShared = "shared-match";
constexpr const char* actionRatingStepDone = "share-predict-score-done";

constexpr double shareMargin = 16;
constexpr double shareGap = 8;
constexpr double shareInset = 12;
constexpr double shareBarHeight = 44;
constexpr double phoneCardHeight = 240;
constexpr double padCardWidth = 600;
constexpr double padCardHeight = 350;
constexpr double logoSize = 56;

std::optional<long long> shownWholeNumber(const std::optional<std::string>& text)
{
    // Tells a real score from a missing one: "2" gives 2, while an absent or empty text, "-" or
    // "2a" gives none, so judge can refuse to decide.
    if (!text || text->empty())
        return std::nullopt;
    long long value = 0;
    auto end = text->data() + text->size();
    auto [rest, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

kit::Color shareTextColor()
{
    return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white());
}

std::shared_ptr<kit::Label> makeShareText(const kit::Font& font, kit::TextAlignment alignment, std::string text = {})
{
    auto label = std::make_shared<kit::Label>();
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTextColor(shareTextColor());
    label->setText(std::move(text));
    return label;
}

bool isCounted(const std::string& matchId)
{
    auto counted = kit::UserDefaults::standard().arrayForKey(SharePredictScoreVC::countedMatchesKey);
    if (!counted)
        return false;
    return std::any_of(counted->begin(), counted->end(),
        [&](const kit::Json& entry) { return entry.is_string() && entry.get<std::string>() == matchId; });
}

// Adds without asking whether the match was counted, so the caller must check isCounted first.
// Total and list are both set before synchronize: 13 points and an exact guess leave 23 and one
// more id.
void addPoints(const std::string& matchId, int points)
{
    auto& defaults = kit::UserDefaults::standard();
    auto counted = defaults.arrayForKey(SharePredictScoreVC::countedMatchesKey).value_or(kit::Json::array());
    counted.push_back(matchId);
    defaults.setInteger(SharePredictScoreVC::pointsKey, SharePredictScoreVC::totalPoints() + points);
    defaults.setObject(SharePredictScoreVC::countedMatchesKey, counted);
    defaults.synchronize();
}
}

void SharePredictScoreVC::registerScene()
{
    kit::Storyboard::registerClass<SharePredictScoreVC>(storyboardName, identifier);
}

// Registers the scene on first use and falls back to plain construction, so the caller gets a
// controller even if the storyboard yields none.
std::shared_ptr<SharePredictScoreVC> SharePredictScoreVC::instantiate()
{
    kit::Storyboard storyboard(storyboardName);
    if (!storyboard.has(identifier))
        registerScene();
    if (auto made = storyboard.instantiate<SharePredictScoreVC>(identifier))
        return made;
    return std::make_shared<SharePredictScoreVC>();
}

std::optional<SharePredictScoreVC::Verdict> SharePredictScoreVC::judge(const std::optional<std::string>& homeGuess,
    const std::optional<std::string>& awayGuess, const std::optional<std::string>& homeFinal,
    const std::optional<std::string>& awayFinal)
{
    auto guessA = shownWholeNumber(homeGuess);
    auto guessB = shownWholeNumber(awayGuess);
    auto finalA = shownWholeNumber(homeFinal);
    auto finalB = shownWholeNumber(awayFinal);
    // One unreadable score among the four means no verdict, which is different from a miss worth
    // 0.
    if (!guessA || !guessB || !finalA || !finalB)
        return std::nullopt;
    // Tested before the winner check, which an exact home or away win would also pass and so earn
    // 3 instead of 10.
    if (*guessA == *finalA && *guessB == *finalB)
        return Verdict { exactText, 10 };
    // Same winner, other numbers: a 3 : 0 guess for a 2 : 1 final earns 3. The comparisons are
    // strict, so a drawn final never matches here and a 1 : 1 guess for 0 : 0 goes on to the miss.
    if ((*finalA > *finalB && *guessA > *guessB) || (*finalA < *finalB && *guessA < *guessB))
        return Verdict { closeText, 3 };
    return Verdict { missText, 0 };
}

long long SharePredictScoreVC::totalPoints()
{
    auto stored = Utils::optionalNumberValue(pointsKey);
    return stored ? static_cast<long long>(*stored) : 0;
}

// The scene: the header bar, the card (league, time, both teams, the
// guess between them, the final-score panel, the verdict) and the share
// button below it. Frames are set in viewDidLayoutSubviews.
void SharePredictScoreVC::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    setView(root);

    auto header = std::make_shared<HeaderBackView>();
    root->addSubview(header);

    auto container = std::make_shared<kit::View>();
    root->addSubview(container);
    auto league = makeShareText(appFont("-Semibold", 15), kit::TextAlignment::Center);
    auto time = makeShareText(appFont("-Regular", 12), kit::TextAlignment::Center);
    time->setTextColor(secondaryTextColor());
    auto logoA = RowParts::logoView();
    auto logoB = RowParts::logoView();
    auto nameA = makeShareText(appFont("-Semibold", 15), kit::TextAlignment::Center);
    auto nameB = makeShareText(appFont("-Semibold", 15), kit::TextAlignment::Center);
    nameA->setNumberOfLines(2);
    nameB->setNumberOfLines(2);
    auto shareTitle = makeShareText(appFont("-Regular", 13), kit::TextAlignment::Center, "Your prediction");
    shareTitle->setTextColor(secondaryTextColor());
    // The dashes remain on the card when there is no match, or no guess and the match is not
    // played.
    auto homeScore = makeShareText(appFont("-Bold", 34), kit::TextAlignment::Right, "-");
    auto awayScore = makeShareText(appFont("-Bold", 34), kit::TextAlignment::Left, "-");
    auto separator = makeShareText(appFont("-Bold", 34), kit::TextAlignment::Center, ":");
    // The separators and the small title have no member; viewDidLayoutSubviews finds them by these
    // identifiers.
    separator->setIdentifier("lblSeparator");
    auto matchScore = std::make_shared<kit::View>();
    matchScore->setHidden(true);
    auto finalTitle = makeShareText(appFont("-Regular", 12), kit::TextAlignment::Center, "Final score");
    finalTitle->setTextColor(secondaryTextColor());
    finalTitle->setIdentifier("lblFinalTitle");
    auto teamAScore = makeShareText(appFont("-Semibold", 15), kit::TextAlignment::Right);
    auto teamBScore = makeShareText(appFont("-Semibold", 15), kit::TextAlignment::Left);
    auto finalSeparator = makeShareText(appFont("-Semibold", 15), kit::TextAlignment::Center, "-");
    finalSeparator->setIdentifier("lblFinalSeparator");
    matchScore->addSubview(finalTitle);
    matchScore->addSubview(teamAScore);
    matchScore->addSubview(finalSeparator);
    matchScore->addSubview(teamBScore);
    // This text stays for a guess on a match not yet played, because fillMatch then returns
    // without touching the label.
    auto status = makeShareText(appFont("-Semibold", 13), kit::TextAlignment::Center, "Waiting for the final score");
    status->setNumberOfLines(2);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             league, time, logoA, logoB, nameA, nameB, shareTitle, homeScore, separator, awayScore, matchScore, status })
        container->addSubview(view);

    auto share = kit::Button::withTitle("Share");
    share->titleLabel()->setFont(appFont("-Semibold", 15));
    share->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    share->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x2E7D32)));
    share->layer().cornerRadius = 22;
    // The button and the indicator go into the root view, not the container: renderCard draws the
    // container alone, so neither ends up in the shared picture.
    root->addSubview(share);
    auto indicator = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::White);
    indicator->color = kit::Color::white();
    indicator->setHidden(true);
    root->addSubview(indicator);

    m_headerView = header;
    m_vContainer = container;
    m_lblLeageName = league;
    m_lblTime = time;
    // fillMatch and viewDidLayoutSubviews dereference the logo views without a check, so they must
    // be set here.
    m_imvTeamALogo = logoA;
    m_imvTeamBLogo = logoB;
    m_lblTeamAName = nameA;
    m_lblTeamBName = nameB;
    m_lblShareTitle = shareTitle;
    m_lblHomeScore = homeScore;
    m_lblAwayScore = awayScore;
    m_vMatchScore = matchScore;
    m_lblTeamAScore = teamAScore;
    m_lblTeamBScore = teamBScore;
    m_lblPredictStatus = status;
    m_btnShare = share;
    m_activityIndicator = indicator;

    share->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { share_Clicked(); });
}

// currMatch must be set before this runs, as the title and the card are filled once, here.
void SharePredictScoreVC::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupAppearance();
    fillMatch();
}

void SharePredictScoreVC::setupAppearance()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto header = headerView()) {
        if (auto title = header->lblTitle())
            title->setText(currMatch ? currMatch->team_A_name.value_or("") + " vs " + currMatch->team_B_name.value_or("")
                                     : std::string("Share Preview"));
        if (auto left = header->btnLeft())
            left->setHidden(false);
        if (auto content = header->contentView())
            content->setBackgroundColor(theme.bgColorNavigationBar);
        header->setBackgroundColor(theme.bgColorNavigationBar);
    }
    if (auto container = vContainer()) {
        container->layer().cornerRadius = 5;
        container->setBackgroundColor(theme.bgColor);
    }
    if (theme.highlightColor) {
        if (auto label = lblHomeScore())
            label->setTextColor(*theme.highlightColor);
        if (auto label = lblAwayScore())
            label->setTextColor(*theme.highlightColor);
    }
    // Only stored here; viewDidLayoutSubviews applies them. A phone 390 wide gets 390 - 32 = 358
    // by 240.
    if (isIPad()) {
        m_containerWidth = padCardWidth;
        m_containerHeight = padCardHeight;
    } else {
        m_containerWidth = screenBounds().width() - 2 * shareMargin;
        m_containerHeight = phoneCardHeight;
    }
}

// Has three outcomes once the names are set: a guess takes the large score labels, with the final
// score in the small panel if played; no guess on a played match puts the final score in the large
// labels; otherwise the dashes stay and the title asks for a score. Without a match nothing is
// changed.
void SharePredictScoreVC::fillMatch()
{
    if (!currMatch)
        return;
    const Match& match = *currMatch;
    if (auto label = lblTeamAName())
        label->setText(match.team_A_name.value_or(""));
    if (auto label = lblTeamBName())
        label->setText(match.team_B_name.value_or(""));
    if (CMSConfig::settings().isEnableLogo) {
        m_logoA = RowParts::loadTeamLogo(*m_imvTeamALogo, match.team_A_logo);
        m_logoB = RowParts::loadTeamLogo(*m_imvTeamBLogo, match.team_B_logo);
    }
    if (auto label = lblLeageName())
        label->setText(match.leagueName.value_or(""));
    if (auto label = lblTime())
        label->setText(FootballUtils::shortTime(match.time_utc.value_or("")) + ", "
            + FootballUtils::dayTitle(match.date_utc.value_or("")));

    std::optional<GuessMatchItem> guess;
    if (match.matchId && !match.matchId->empty())
        guess = CoreDataModel::shared().loadGuessMatchItem(*match.matchId);
    // A match with no status counts as not played, since an empty optional never equals a filled
    // one.
    const bool played = match.status == std::optional<std::string>("Played");
    if (guess) {
        if (auto label = lblHomeScore())
            label->setText(guess->homescore.value_or(""));
        if (auto label = lblAwayScore())
            label->setText(guess->awayscore.value_or(""));
        if (auto panel = vMatchScore())
            panel->setHidden(!played);
        if (played) {
            if (auto label = lblTeamAScore())
                label->setText(match.fs_A.value_or(""));
            if (auto label = lblTeamBScore())
                label->setText(match.fs_B.value_or(""));
            judgeGuess(guess->homescore, guess->awayscore);
        }
        return;
    }
    if (played) {
        if (auto label = lblShareTitle())
            label->setText("Match Score");
        if (auto label = lblHomeScore())
            label->setText(match.fs_A.value_or(""));
        if (auto label = lblAwayScore())
            label->setText(match.fs_B.value_or(""));
    } else if (auto label = lblShareTitle()) {
        label->setText("What's score?");
    }
    showStatusOrChannel();
}

// Prefers the channel, and shows the raw status text only when the channel is missing or empty.
void SharePredictScoreVC::showStatusOrChannel()
{
    auto label = lblPredictStatus();
    if (!label || !currMatch)
        return;
    if (currMatch->tvChannel && !currMatch->tvChannel->empty())
        label->setText(*currMatch->tvChannel);
    else
        label->setText(currMatch->status.value_or(""));
}

// The points of a match count once: the ids already counted are kept, so
// showing the card again (or on another screen) adds nothing.
void SharePredictScoreVC::judgeGuess(const std::optional<std::string>& homescore, const std::optional<std::string>& awayscore)
{
    auto verdict = judge(homescore, awayscore, currMatch->fs_A, currMatch->fs_B);
    // If a score is not a whole number, the match gets no points and is not marked, so a later
    // showing with readable scores can still count it.
    if (!verdict) {
        showStatusOrChannel();
        return;
    }
    if (auto label = lblPredictStatus())
        label->setText(verdict->text);
    const auto& matchId = currMatch->matchId;
    // A miss is not recorded, as it adds nothing, and a match without an id earns nothing because
    // it could not be marked as counted.
    if (verdict->points > 0 && matchId && !matchId->empty() && !isCounted(*matchId))
        addPoints(*matchId, verdict->points);
}

std::shared_ptr<kit::Image> SharePredictScoreVC::renderCard()
{
    // Pending layout first, so the picture shows what the screen will.
    view()->layoutIfNeeded();
    // An empty card gives null instead of an image of no size; share_Clicked and cardPNG both
    // handle that.
    auto container = vContainer();
    if (!container || container->bounds().width() <= 0 || container->bounds().height() <= 0)
        return nullptr;
    return kit::Renderer::renderView(*container, kit::Screen::main().scale());
}

std::optional<std::string> SharePredictScoreVC::cardPNG()
{
    auto image = renderCard();
    if (!image)
        return std::nullopt;
    return kit::encodePNG(*image);
}

void SharePredictScoreVC::share_Clicked()
{
    auto indicator = activityIndicator();
    if (indicator) {
        indicator->setHidden(false);
        indicator->startAnimating();
    }
    auto picture = renderCard();
    // This way out must stop the indicator started above, as no sheet will appear to do it.
    if (!picture) {
        if (indicator) {
            indicator->stopAnimating();
            indicator->setHidden(true);
        }
        return;
    }
    std::string text;
    if (currMatch)
        text = currMatch->team_A_name.value_or("") + " vs " + currMatch->team_B_name.value_or("");
    auto sheet = std::make_shared<kit::ActivityViewController>(
        std::vector<kit::ActivityItem> { kit::ActivityItem::makeText(text), kit::ActivityItem::makeImage(picture) });
    sheet->subject = text;
    // A tablet popover needs a view to point from; phones present the sheet without one.
    if (isIPad()) {
        if (auto button = btnShare()) {
            sheet->modalPresentationStyle = kit::ModalPresentationStyle::Popover;
            sheet->popoverPresentation.sourceView = button;
            sheet->popoverPresentation.sourceRect = button->frame();
        }
    }
    // Bound weakly because the sheet can outlive the screen; shareFinished is then skipped.
    auto finished = kit::weakBind(*this, [](SharePredictScoreVC& self, std::optional<std::string> activityType, bool completed,
                                              std::optional<std::string> error) { self.shareFinished(std::move(activityType), completed, std::move(error)); });
    sheet->setCompletion([finished](std::optional<std::string> activityType, bool completed, std::optional<std::string> error) mutable {
        // Done outside the weak call, so the app-wide flag is put back even if the screen has
        // gone.
        kit::NavigationBarAppearance::global().hidden = true;
        finished(std::move(activityType), completed, std::move(error));
    });
    // The flag is global, so the bar stays enabled for as long as the sheet is up and the
    // completion above hides it again.
    kit::NavigationBarAppearance::global().hidden = false;
    auto hideIndicator = kit::weakBind(indicator, [](kit::ActivityIndicatorView& shown) {
        shown.stopAnimating();
        shown.setHidden(true);
    });
    // The indicator stops and the event is logged only once the sheet is on screen, not at the
    // tap.
    present(sheet, true, [hideIndicator]() mutable {
        hideIndicator();
        AnaEvent::logEvent(actionSharePresent);
    });
}

void SharePredictScoreVC::shareFinished(std::optional<std::string> activityType, bool completed, std::optional<std::string> error)
{
    // A cancelled sheet arrives as not completed and is logged like an error; no confirmation or
    // rating step follows.
    if (error || !completed) {
        AnaEvent::logEvent(actionShareError);
        return;
    }
    showConfirmation(sharedText);
    // A type of "mail" logs "shared-match-mail"; without a type the plain name is used.
    AnaEvent::logEvent(activityType ? actionSharedPrefix + *activityType : std::string(actionShared));
}

// Starts the last leg of a share: a temporary label, then ratingStep once it has faded. No member
// keeps the label; the animation blocks hold it until it is removed.
void SharePredictScoreVC::showConfirmation(const std::string& message)
{
    auto root = view();
    const double bottomOffset = isIPad() ? 180 : 150;
    auto label = std::make_shared<kit::Label>(
        kit::Rect { 10, root->bounds().height() - bottomOffset, screenBounds().width() - 20, 35 });
    label->setText(message);
    label->setTextColor(kit::Color::white());
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(colorFromHexString("4BB543", 1));
    label->layer().cornerRadius = 10;
    label->setClipsToBounds(true);
    label->setIdentifier("lblConfirmation");
    root->addSubview(label);
    auto nextStep = kit::weakBind(*this, [](SharePredictScoreVC& self) { self.ratingStep(); });
    kit::View::animate(
        3.0, 1.0, kit::AnimationOptions::CurveEaseOut, [label] { label->setAlpha(0); },
        [label, nextStep](bool) mutable {
            // The label goes whether or not the screen is still there, while nextStep does nothing
            // once the screen has been destroyed.
            label->removeFromSuperview();
            nextStep();
        });
}

// Offers the rating page once, on a share whose count is a multiple of sharesPerRating; the other
// shares go to interstitialGate. Once reviewRequestedKey exists in the defaults, the count no
// longer moves.
void SharePredictScoreVC::ratingStep()
{
    if (kit::UserDefaults::standard().hasKey(reviewRequestedKey)) {
        ShellOperations::shared().interstitialGate();
    } else {
        ++requestRating;
        if (requestRating % sharesPerRating != 0 || hasAskedRate) {
            ShellOperations::shared().interstitialGate();
        } else {
            if (auto rating = kit::Nib::instantiateController(ratingPageName))
                present(rating, true);
            // Set even if no page could be made, so later shares go to the gate.
            hasAskedRate = true;
        }
    }
    AnaEvent::logEvent(actionRatingStepDone);
}

void SharePredictScoreVC::viewDidLayoutSubviews()
{
    auto root = view();
    const double width = root->bounds().width();
    double top = topBarHeight();
    if (auto header = headerView()) {
        header->setFrame({ 0, 0, width, top });
        top = header->frame().maxY();
    }
    auto container = vContainer();
    if (!container)
        return;
    // The stored width is a wish, cut to what the view offers: 600 in a 500 wide window becomes
    // 500 - 32 = 468. Zero means it was not set yet.
    const double cardWidth = std::min(m_containerWidth > 0 ? m_containerWidth : width - 2 * shareMargin, width - 2 * shareMargin);
    const double cardHeight = m_containerHeight > 0 ? m_containerHeight : phoneCardHeight;
    container->setFrame({ (width - cardWidth) / 2, top + shareMargin, cardWidth, cardHeight });

    const double inner = cardWidth - 2 * shareInset;
    // y is relative to the card: 12, then 32 after the league, then 58 after the time, where the
    // team row starts.
    double y = shareInset;
    if (auto label = lblLeageName())
        label->setFrame({ shareInset, y, inner, 20 });
    y += 20;
    if (auto label = lblTime())
        label->setFrame({ shareInset, y, inner, 18 });
    y += 18 + shareGap;

    // Teams at the sides, the guess in the middle.
    const double side = std::min((inner - 2 * shareGap) / 3, 160.0);
    const double middleLeft = shareInset + side + shareGap;
    const double middle = inner - 2 * side - 2 * shareGap;
    const double logo = std::min(logoSize, cardHeight / 4);
    m_imvTeamALogo->setFrame({ shareInset + (side - logo) / 2, y, logo, logo });
    m_imvTeamBLogo->setFrame({ shareInset + inner - side + (side - logo) / 2, y, logo, logo });
    if (auto label = lblTeamAName())
        label->setFrame({ shareInset, y + logo + 4, side, 40 });
    if (auto label = lblTeamBName())
        label->setFrame({ shareInset + inner - side, y + logo + 4, side, 40 });
    if (auto label = lblShareTitle())
        label->setFrame({ middleLeft, y, middle, 18 });
    const double scoreTop = y + 18;
    // Leaves 16 for the separator: middle 106 gives halves of 45, so the away score starts at 126
    // + 45 + 16 = 187.
    const double half = (middle - 16) / 2;
    if (auto label = lblHomeScore())
        label->setFrame({ middleLeft, scoreTop, half, 44 });
    if (auto label = lblAwayScore())
        label->setFrame({ middleLeft + half + 16, scoreTop, half, 44 });
    for (const auto& sub : container->subviews())
        if (sub->identifier() == "lblSeparator")
            sub->setFrame({ middleLeft + half, scoreTop, 16, 44 });
    if (auto panel = vMatchScore()) {
        // Placed in card coordinates, but its labels below are relative to the panel, so they
        // start again from 0.
        panel->setFrame({ middleLeft, scoreTop + 44, middle, 40 });
        const double finalHalf = (middle - 16) / 2;
        for (const auto& sub : panel->subviews()) {
            if (sub->identifier() == "lblFinalTitle")
                sub->setFrame({ 0, 0, middle, 18 });
            else if (sub->identifier() == "lblFinalSeparator")
                sub->setFrame({ finalHalf, 18, 16, 20 });
        }
        if (auto label = lblTeamAScore())
            label->setFrame({ 0, 18, finalHalf, 20 });
        if (auto label = lblTeamBScore())
            label->setFrame({ finalHalf + 16, 18, finalHalf, 20 });
    }
    // Measured from the card's bottom, not from y: at height 240 it starts at 188, below the
    // names, which end at 158, and the panel, which ends at 160.
    if (auto label = lblPredictStatus())
        label->setFrame({ shareInset, cardHeight - shareInset - 40, inner, 40 });

    const double buttonWidth = std::min(cardWidth, 320.0);
    // Measured from the card's frame, so that must be set first.
    const double buttonTop = container->frame().maxY() + shareMargin;
    if (auto share = btnShare())
        share->setFrame({ (width - buttonWidth) / 2, buttonTop, buttonWidth, shareBarHeight });
    // Centred on the share button: 12 below its top, as (44 - 20) / 2.
    if (auto indicator = activityIndicator())
        indicator->setFrame({ (width - 20) / 2, buttonTop + (shareBarHeight - 20) / 2, 20, 20 });
}
