/*
 * Builds the score-guessing screen in code, fills it from currMatch and the guess stored for it,
 * and turns taps into a saved guess. loadView makes the controls, viewDidLoad styles and fills
 * them, and the two appearance methods start and stop the countdown. The score labels themselves
 * hold the guess being edited: the plus and minus buttons rewrite their text and btnBet_Clicked
 * reads it back. A save goes to the store first; the match object, the user defaults, the event
 * and the reload flag change only once the store accepts it.
 */
#include "Sports/Predict/GuessScoreNumberViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/StoreContainer.h"
#include "Core/Utils.h"
#include "Sports/Data/FootballUtils.h"
#include "Sports/Predict/SharePredictScoreVC.h"
#include "Sports/Reminder/MatchReminderBell.h"
#include "Sports/Rows/RowParts.h"
#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/base/Clock.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
constexpr const char* actionBack = "guess-score-number-back";
constexpr const char* actionOtherMatches = "guess-score-other-matches";
constexpr const char* actionCancel = "guess-score-cancel";
constexpr const char* actionSavedPrefix = "guess-score-";
constexpr const char* actionNotifyClicked = "guess-score-notify-clicked";
constexpr const char* actionOpenShare = "open-share-predict-score";

constexpr double barHeight = 44;
constexpr double margin = 16;
constexpr double gap = 8;
constexpr double inset = 12;
constexpr double scoreButtonSize = 44;
constexpr double fadeSeconds = 1.0;
// The platform's system green and red.
constexpr uint32_t systemGreen = 0x34C759;
constexpr uint32_t systemRed = 0xFF3B30;

// A decimal whole number, or none.
std::optional<long long> wholeNumber(const std::string& text)
{
    long long value = 0;
    auto end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "2a" leaves rest short of end and
    // is refused; a number too large for long long comes back as an error.
    if (text.empty() || error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

kit::Color textColor()
{
    return CMSConfig::settings().themeStyle.textColor.value_or(kit::Color::white());
}

std::shared_ptr<kit::Button> outlinedButton(const std::string& title, double fontSize)
{
    auto button = kit::Button::withTitle(title);
    button->titleLabel()->setFont(appFont("-Semibold", fontSize));
    button->layer().borderWidth = 1;
    button->layer().borderColor = kit::Color::white();
    button->setBackgroundColor(kit::Color::clear());
    button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    return button;
}

std::shared_ptr<kit::Label> makeText(const kit::Font& font, kit::TextAlignment alignment)
{
    auto label = std::make_shared<kit::Label>();
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTextColor(textColor());
    return label;
}

// A missing score becomes an empty string and the separator stays: 2 and 1 give "2 : 1", no home
// score gives " : 1".
std::string joinedScore(const std::optional<std::string>& home, const std::optional<std::string>& away)
{
    return home.value_or("") + " : " + away.value_or("");
}
}

void GuessScoreNumberViewController::registerNib()
{
    kit::Nib::registerController(nibName, [] { return std::make_shared<GuessScoreNumberViewController>(); });
}

// Registers the nib on first use. If the nib yields no controller, one is constructed directly, so
// the result is not null.
std::shared_ptr<GuessScoreNumberViewController> GuessScoreNumberViewController::instantiateFromNib()
{
    if (!kit::Nib::has(nibName))
        registerNib();
    if (auto made = kit::Nib::instantiateController<GuessScoreNumberViewController>(nibName))
        return made;
    return std::make_shared<GuessScoreNumberViewController>();
}

// The nib: a header bar with the back button, then a card with the day,
// the countdown, both teams with their scores and buttons, the status row
// (status, bell, share) and the predict and cancel buttons. Frames are set
// in viewDidLayoutSubviews.
void GuessScoreNumberViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    setView(root);

    auto header = std::make_shared<kit::View>();
    root->addSubview(header);
    auto back = makeGlyphButton("chevron-left", 20, barContentColor());
    header->addSubview(back);
    auto title = makeText(appFont("-Semibold", 17), kit::TextAlignment::Center);
    title->setText("Guess the score");
    // No member keeps this label; viewDidLayoutSubviews finds it by this identifier, so the two
    // strings must stay the same.
    title->setIdentifier("lblTitle");
    header->addSubview(title);

    auto container = std::make_shared<kit::View>();
    root->addSubview(container);

    auto startTime = makeText(appFont("-Regular", 13), kit::TextAlignment::Center);
    startTime->setTextColor(secondaryTextColor());
    auto timeLeft = makeText(appFont("-Bold", 28), kit::TextAlignment::Center);
    timeLeft->setText("--:--:--");
    auto logoA = RowParts::logoView();
    auto logoB = RowParts::logoView();
    auto nameA = makeText(appFont("-Semibold", 15), kit::TextAlignment::Center);
    auto nameB = makeText(appFont("-Semibold", 15), kit::TextAlignment::Center);
    nameA->setNumberOfLines(2);
    nameB->setNumberOfLines(2);
    auto homeScore = makeText(appFont("-Bold", 34), kit::TextAlignment::Center);
    auto awayScore = makeText(appFont("-Bold", 34), kit::TextAlignment::Center);
    // The starting scores must be whole numbers, because btnUpdateScore_Clicked parses the label
    // text and changes nothing when that fails.
    homeScore->setText("0");
    awayScore->setText("0");
    auto separator = makeText(appFont("-Bold", 34), kit::TextAlignment::Center);
    separator->setText(":");
    separator->setIdentifier("lblSeparator");
    auto plus1 = outlinedButton("+", 22);
    auto minus1 = outlinedButton("-", 22);
    auto plus2 = outlinedButton("+", 22);
    auto minus2 = outlinedButton("-", 22);
    // The tag tells btnUpdateScore_Clicked which label to change and in which direction, as one
    // handler serves all four buttons.
    plus1->setTag(homePlus);
    minus1->setTag(homeMinus);
    plus2->setTag(awayPlus);
    minus2->setTag(awayMinus);
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> {
             startTime, timeLeft, logoA, logoB, nameA, nameB, homeScore, awayScore, separator, plus1, minus1, plus2, minus2 })
        container->addSubview(view);

    auto betStatus = std::make_shared<kit::View>();
    // The row stays hidden until fillMatch finds a stored guess or btnBet_Clicked saves one;
    // setPredicted changes its contents but not its visibility.
    betStatus->setHidden(true);
    container->addSubview(betStatus);
    auto statusLabel = makeText(appFont("-Semibold", 15), kit::TextAlignment::Left);
    betStatus->addSubview(statusLabel);
    auto love = kit::Button::make();
    betStatus->addSubview(love);
    auto share = makeGlyphButton("share-nodes", 20, textColor());
    betStatus->addSubview(share);

    auto predict = kit::Button::withTitle("Predict");
    predict->titleLabel()->setFont(appFont("-Semibold", 15));
    predict->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    predict->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::fromRGB(0x2E7D32)));
    // Half of the 44 high frame given in viewDidLayoutSubviews, which makes the ends fully round;
    // change both together.
    predict->layer().cornerRadius = 22;
    auto cancel = outlinedButton("Cancel", 15);
    cancel->layer().cornerRadius = 22;
    container->addSubview(predict);
    container->addSubview(cancel);

    // Apart from the two logo views, which are held strongly, these members are weak pointers: the
    // view tree built above keeps the controls alive, and the accessors return null once it is
    // gone.
    m_headerView = header;
    m_btnBack = back;
    m_vContainer = container;
    m_lblStartTime = startTime;
    m_lblTimeLeft = timeLeft;
    m_imvTeamALogo = logoA;
    m_imvTeamBLogo = logoB;
    m_lblTeamAName = nameA;
    m_lblTeamBName = nameB;
    m_lblHomeScore = homeScore;
    m_lblAwayScore = awayScore;
    m_btnPlus1 = plus1;
    m_btnMinus1 = minus1;
    m_btnPlus2 = plus2;
    m_btnMinus2 = minus2;
    m_vBetStatus = betStatus;
    m_lblBetStatus = statusLabel;
    m_btnLove = love;
    m_btnShare = share;
    m_btnContinue = predict;
    m_btnCancel = cancel;

    // The controls live in the screen's view, which the screen owns.
    for (const auto& button : { plus1, minus1, plus2, minus2 })
        button->addAction(kit::ControlEvent::TouchUpInside,
            [this](kit::Control& sender) { btnUpdateScore_Clicked(static_cast<kit::Button&>(sender)); });
    predict->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnBet_Clicked(); });
    back->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnBack_Clicked(); });
    cancel->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnCancel_Clicked(); });
    share->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnShare_Clicked(); });
    love->addAction(kit::ControlEvent::TouchUpInside, [this](kit::Control&) { btnLove_Clicked(); });
}

// currMatch has to be set by now, since both steps read it once and nothing here watches for a
// later change.
void GuessScoreNumberViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupAppearance();
    fillMatch();
}

void GuessScoreNumberViewController::setupAppearance()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto header = headerView())
        header->setBackgroundColor(theme.bgColorNavigationBar);
    if (auto container = vContainer()) {
        container->setBackgroundColor(theme.bgColor);
        container->layer().cornerRadius = 5;
    }
    for (const auto& button : { btnPlus1(), btnMinus1(), btnPlus2(), btnMinus2() }) {
        if (!button)
            continue;
        button->layer().borderWidth = 1;
        button->layer().cornerRadius = 3;
        button->layer().borderColor = kit::Color::white();
        button->setBackgroundColor(kit::Color::clear());
        button->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    }
    if (theme.highlightColor) {
        if (auto label = lblHomeScore())
            label->setTextColor(*theme.highlightColor);
        if (auto label = lblAwayScore())
            label->setTextColor(*theme.highlightColor);
    }
    if (auto cancel = btnCancel()) {
        cancel->layer().borderWidth = 1;
        cancel->layer().borderColor = kit::Color::white();
        cancel->setBackgroundColor(kit::Color::clear());
        cancel->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    }
    if (auto love = btnLove())
        RowParts::showBell(*love, currMatch && currMatch->isAddedNoti);
    // Must happen before the first layout pass, which reads m_headerPosY: the header becomes 44 +
    // 44 = 88 high instead of 20 + 44 = 64.
    if (isNotchDevice())
        m_headerPosY = 44;
}

// Shows the match, then branches on the store. With no saved guess the zeros and the buttons from
// loadView stay; with one, its scores replace the zeros and Predict and Cancel hide until a score
// button is tapped. Each way out calls setPredicted, so the status text and the share button
// agree.
void GuessScoreNumberViewController::fillMatch()
{
    if (!currMatch) {
        setPredicted(false);
        return;
    }
    if (auto label = lblTeamAName())
        label->setText(currMatch->team_A_name.value_or(""));
    if (auto label = lblTeamBName())
        label->setText(currMatch->team_B_name.value_or(""));
    if (auto label = lblStartTime())
        label->setText(currMatch->date_utc ? FootballUtils::dayTitle(*currMatch->date_utc) : std::string());
    if (CMSConfig::settings().isEnableLogo) {
        if (m_imvTeamALogo)
            m_logoA = RowParts::loadTeamLogo(*m_imvTeamALogo, currMatch->team_A_logo);
        if (m_imvTeamBLogo)
            m_logoB = RowParts::loadTeamLogo(*m_imvTeamBLogo, currMatch->team_B_logo);
    }

    std::optional<GuessMatchItem> saved;
    if (currMatch->matchId && !currMatch->matchId->empty())
        saved = CoreDataModel::shared().loadGuessMatchItem(*currMatch->matchId);
    if (!saved) {
        setPredicted(false);
        return;
    }
    if (auto label = lblHomeScore())
        label->setText(saved->homescore.value_or(""));
    if (auto label = lblAwayScore())
        label->setText(saved->awayscore.value_or(""));
    if (auto button = btnContinue())
        button->setHidden(true);
    if (auto button = btnCancel())
        button->setHidden(true);
    if (auto status = vBetStatus()) {
        status->setHidden(false);
        status->setAlpha(1);
    }
    setPredicted(true);
    if (auto button = btnContinue())
        button->setTitle("Predict again");
}

void GuessScoreNumberViewController::setPredicted(bool predicted)
{
    if (auto label = lblBetStatus()) {
        label->setText(predicted ? "Predicted" : "Not predicted yet");
        label->setTextColor(predicted ? kit::Color::fromRGB(systemGreen) : kit::Color::fromRGB(systemRed));
    }
    if (auto share = btnShare())
        share->setHidden(!predicted);
}

// The countdown is worked out afresh from the clock at each appearance, so time spent on a pushed
// screen is not lost.
void GuessScoreNumberViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    startCountdown();
}

void GuessScoreNumberViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    stopCountdown();
}

// Ends any running timer first, so calling this twice never leaves two timers counting down.
void GuessScoreNumberViewController::startCountdown()
{
    stopCountdown();
    // With no match or no start_play the kick-off stays at the present moment, the difference
    // comes out at about zero, and tick shows zeros.
    kit::Date kickOff = kit::Date::now();
    if (currMatch && currMatch->start_play)
        kickOff = FootballUtils::dateValue(*currMatch->start_play);
    double seconds = kickOff.timeIntervalSince(kit::Date::now());
    // Drops the fraction towards zero: 90.7 seconds become 90, and a kick-off 5.7 seconds ago
    // gives -5.
    remainingTime = static_cast<long long>(std::trunc(seconds));
    // Called directly so the label is filled at once instead of after the first second; from 90 it
    // shows 89.
    tick();
    if (!remainingTime || *remainingTime <= 0)
        return;
    // The callback holds a plain this, which is why the controller owns the timer and
    // viewWillDisappear ends it.
    m_timer = kit::Timer::scheduled(1.0, true, [this](kit::Timer&) { tick(); });
}

void GuessScoreNumberViewController::stopCountdown()
{
    if (m_timer)
        m_timer->invalidate();
    // isCountingDown reports whether m_timer is set, so the pointer must be cleared as well as the
    // timer invalidated.
    m_timer.reset();
}

// Shows one second less than the time left; from kick-off on it shows
// zero and stops, as guessing a started match means nothing to count.
void GuessScoreNumberViewController::tick()
{
    // Each call takes one second off the stored count and does not read the clock: 3 shows 2, then
    // 1, and the call after that takes the zero branch. An empty count is treated as 0.
    long long left = remainingTime.value_or(0) - 1;
    if (left <= 0) {
        remainingTime = 0;
        if (auto label = lblTimeLeft())
            label->setText("00:00:00");
        stopCountdown();
        return;
    }
    remainingTime = left;
    if (auto label = lblTimeLeft())
        label->setText(Utils::formatCountdown(left));
}

void GuessScoreNumberViewController::btnUpdateScore_Clicked(kit::Button& sender)
{
    std::shared_ptr<kit::Label> label;
    int change = 0;
    switch (sender.tag()) {
    case homePlus: label = lblHomeScore(); change = 1; break;
    case homeMinus: label = lblHomeScore(); change = -1; break;
    case awayPlus: label = lblAwayScore(); change = 1; break;
    case awayMinus: label = lblAwayScore(); change = -1; break;
    default: break;
    }
    if (label) {
        // Refuses a step below zero: minus on "0" would give -1, so the text stays, while plus on
        // "2" writes "3".
        if (auto value = wholeNumber(label->text()); value && *value + change >= 0)
            label->setText(std::to_string(*value + change));
    }
    // Runs for each tap, even one that changed nothing, so minus on 0 also brings the buttons
    // back.
    revealActionButtons();
}

void GuessScoreNumberViewController::revealActionButtons()
{
    auto predict = btnContinue();
    auto cancel = btnCancel();
    if (!predict || !predict->isHidden())
        return;
    // Made transparent before being unhidden, otherwise the buttons would flash at full strength
    // before fading in.
    predict->setAlpha(0);
    predict->setHidden(false);
    if (cancel) {
        cancel->setAlpha(0);
        cancel->setHidden(false);
    }
    kit::View::animate(fadeSeconds, [predict, cancel] {
        predict->setAlpha(1);
        if (cancel)
            cancel->setAlpha(1);
    });
}

void GuessScoreNumberViewController::btnBet_Clicked()
{
    // The id is the key in both the store and the user defaults, and storeGuess dereferences it
    // without a check.
    if (!currMatch || !currMatch->matchId || currMatch->matchId->empty())
        return;
    auto homeLabel = lblHomeScore();
    auto awayLabel = lblAwayScore();
    std::optional<std::string> home = homeLabel ? std::optional<std::string>(homeLabel->text()) : std::nullopt;
    std::optional<std::string> away = awayLabel ? std::optional<std::string>(awayLabel->text()) : std::nullopt;
    // Stops a second tap on an unchanged guess from writing and logging it again: with "2" and "1"
    // in guessItem, only another pair goes on.
    if (currMatch->guessItem && currMatch->guessItem->homescore == home && currMatch->guessItem->awayscore == away)
        return;

    GuessMatchItem item;
    item.matchId = currMatch->matchId;
    item.scorefirst = scoreFirst;
    item.homescore = home;
    item.awayscore = away;
    if (!storeGuess(item)) {
        showSaveError();
        return;
    }
    // Other holders of this shared Match see the new guess too, and the check above compares with
    // it next time.
    currMatch->guessItem = item;

    const std::string text = joinedScore(home, away);
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString(*currMatch->matchId, text);
    defaults.synchronize();
    AnaEvent::logEvent(actionSavedPrefix + text);
    ReloadFlags::shared().isShouldReload = true;

    auto status = vBetStatus();
    if (!status) {
        setPredicted(true);
        return;
    }
    status->setHidden(false);
    status->setAlpha(0);
    // The text and the share button change inside the block, together with the fade. The
    // completion holds the cancel button weakly, so it does nothing if the screen's views have
    // gone by then.
    kit::View::animate(
        fadeSeconds,
        [this, status] {
            status->setAlpha(1);
            setPredicted(true);
        },
        kit::weakBind(std::weak_ptr<kit::Button>(m_btnCancel), [](kit::Button& cancel, bool) {
            // The tag, not the title, is what btnCancel_Clicked tests to choose the event it logs.
            cancel.setTag(otherMatchesTag);
            cancel.setTitle("Guess other matches");
        }));
}

// Rewrites the stored guess when there is one, else adds it; true when the
// store took it. The defaults text alone does not decide: after an earlier
// failed save it could point at a row that was never written.
bool GuessScoreNumberViewController::storeGuess(const GuessMatchItem& item)
{
    auto& store = CoreDataModel::shared();
    // Both must hold for an update: key present but row missing means a save. The key is tested
    // first, so without it the store is not queried.
    bool hasRow = kit::UserDefaults::standard().hasKey(*item.matchId) && store.loadGuessMatchItem(*item.matchId);
    return hasRow ? store.updateGuessMatchItem(item) : store.saveGuessMatchItem(item);
}

void GuessScoreNumberViewController::showSaveError()
{
    auto alert = kit::AlertController::make(errorTitle, errorMessage);
    alert->addAction(kit::AlertAction::make("OK"));
    present(alert, true);
}

void GuessScoreNumberViewController::btnBack_Clicked()
{
    AnaEvent::logEvent(actionBack);
    if (auto navigation = navigationController())
        navigation->pop(true);
}

// Both forms of the button return to the root of the navigation stack; only the logged event
// differs. Back leaves just one screen.
void GuessScoreNumberViewController::btnCancel_Clicked()
{
    auto cancel = btnCancel();
    AnaEvent::logEvent(cancel && cancel->tag() == otherMatchesTag ? actionOtherMatches : actionCancel);
    if (auto navigation = navigationController())
        navigation->popToRoot(true);
}

void GuessScoreNumberViewController::btnShare_Clicked()
{
    auto card = SharePredictScoreVC::instantiate();
    // Set before the push, because the card reads its match while its view loads.
    card->currMatch = currMatch;
    AnaEvent::logEvent(actionOpenShare);
    if (auto navigation = navigationController())
        navigation->push(card, true);
}

void GuessScoreNumberViewController::btnLove_Clicked()
{
    // The bell is held weakly because the answer may come after the screen has gone; its picture
    // changes only when the callback reports the new state.
    MatchReminderBell::tap(currMatch, MatchReminderBell::detailActions(),
        kit::weakBind(std::weak_ptr<kit::Button>(m_btnLove), [](kit::Button& bell, bool lit) { RowParts::showBell(bell, lit); }));
    AnaEvent::logEvent(actionNotifyClicked);
}

// Places everything from the current bounds, with y as the running top inside the card. For a 390
// wide screen the card is 390 - 32 = 358 wide and inner is 334; the sums below use these numbers.
void GuessScoreNumberViewController::viewDidLayoutSubviews()
{
    auto root = view();
    const auto bounds = root->bounds();
    const double width = bounds.width();
    const double headerHeight = m_headerPosY + barHeight;
    if (auto header = headerView()) {
        header->setFrame({ 0, 0, width, headerHeight });
        if (auto back = btnBack())
            back->setFrame({ 4, m_headerPosY, 44, barHeight });
        // The 56 on each side clears the back button, which ends at 4 + 44 = 48, and keeps the
        // title centred.
        for (const auto& sub : header->subviews())
            if (sub->identifier() == "lblTitle")
                sub->setFrame({ 56, m_headerPosY, width - 112, barHeight });
    }
    auto container = vContainer();
    if (!container)
        return;
    const double cardWidth = std::min(width - 2 * margin, 560.0);
    const double cardLeft = (width - cardWidth) / 2;
    const double cardTop = headerHeight + margin;
    const double inner = cardWidth - 2 * inset;

    double y = inset;
    if (auto label = lblStartTime())
        label->setFrame({ inset, y, inner, 20 });
    y += 20 + gap;
    if (auto label = lblTimeLeft())
        label->setFrame({ inset, y, inner, 40 });
    y += 40 + 2 * gap;

    // Two team columns, each: logo, name, score with minus and plus; the
    // ":" sits in the gutter between them.
    const double gutter = 3 * gap;
    const double column = (inner - gutter) / 2;
    const double logoSize = 64;
    // Captures y by reference but only reads it, so both teams start at the same height; y moves
    // on after both calls. Null pointers are skipped while their space is still reserved.
    auto placeTeam = [&](double left, kit::ImageView* logo, kit::Label* name, kit::Label* score, kit::Button* minus, kit::Button* plus) {
        double top = y;
        if (logo)
            logo->setFrame({ left + (column - logoSize) / 2, top, logoSize, logoSize });
        top += logoSize + gap;
        if (name)
            name->setFrame({ left, top, column, 44 });
        top += 44 + gap;
        // The score takes what the buttons leave, within 32 to 96: column 155 gives 155 - 88 - 16
        // = 51. On a 320 wide screen the column is 120, only 16 is left and 32 is used, so the row
        // reaches 8 past the column on each side, which the 24 wide gutter can take.
        const double scoreWidth = std::clamp(column - 2 * scoreButtonSize - 2 * gap, 32.0, 96.0);
        const double rowLeft = left + (column - (scoreWidth + 2 * scoreButtonSize + 2 * gap)) / 2;
        if (minus)
            minus->setFrame({ rowLeft, top, scoreButtonSize, scoreButtonSize });
        if (score)
            score->setFrame({ rowLeft + scoreButtonSize + gap, top - 2, scoreWidth, scoreButtonSize + 4 });
        if (plus)
            plus->setFrame({ rowLeft + scoreButtonSize + 2 * gap + scoreWidth, top, scoreButtonSize, scoreButtonSize });
    };
    // The shared pointers behind get() are temporaries that live until the call ends, so placeTeam
    // must not store the raw pointers.
    placeTeam(inset, m_imvTeamALogo.get(), lblTeamAName().get(), lblHomeScore().get(), btnMinus1().get(), btnPlus1().get());
    placeTeam(inset + column + gutter, m_imvTeamBLogo.get(), lblTeamBName().get(), lblAwayScore().get(), btnMinus2().get(), btnPlus2().get());
    // Repeats placeTeam's sums for the score row, so a change there must be made here as well:
    // with y at 96 both give 218.
    for (const auto& sub : container->subviews())
        if (sub->identifier() == "lblSeparator")
            sub->setFrame({ inset + column, y + logoSize + gap + 44 + gap - 2, gutter, scoreButtonSize + 4 });
    y += logoSize + gap + 44 + gap + scoreButtonSize + 2 * gap;

    if (auto status = vBetStatus()) {
        status->setFrame({ inset, y, inner, 44 });
        if (auto label = lblBetStatus())
            label->setFrame({ 0, 0, inner - 2 * 44 - gap, 44 });
        if (auto love = btnLove())
            love->setFrame({ inner - 2 * 44 - gap, 0, 44, 44 });
        if (auto share = btnShare())
            share->setFrame({ inner - 44, 0, 44, 44 });
    }
    y += 44 + gap;
    // Frames are set whether or not the buttons are hidden, so the card keeps its height when they
    // fade in.
    if (auto predict = btnContinue())
        predict->setFrame({ inset, y, inner, 44 });
    y += 44 + gap;
    if (auto cancel = btnCancel())
        cancel->setFrame({ inset, y, inner, 44 });
    y += 44 + inset;
    // Comes last because the height is the final y: 384 + 44 + 12 = 440 for the sums above.
    container->setFrame({ cardLeft, cardTop, cardWidth, y });
}
