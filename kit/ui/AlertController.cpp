/*
 * Builds the alert's card from its title, message, text fields and actions, and turns a button
 * tap, an Escape press or a perform() call into one answer. These routes all end in perform() with
 * an action, where m_answered lets only the first accepted one through. buildContent() makes the
 * whole card anew, from loadView() and again when an action or field is added to a loaded view. It
 * then calls viewDidLayoutSubviews(), which decides where the card sits.
 */
#include "kit/ui/AlertController.h"

#include "kit/base/Log.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace kit {

AlertController::AlertController(std::string title, std::string message, Style style)
    : m_alertTitle(std::move(title))
    , m_message(std::move(message))
    , m_style(style)
{
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    modalTransitionStyle = ModalTransitionStyle::CrossDissolve;
}

void AlertController::addAction(std::shared_ptr<AlertAction> action)
{
    if (!action)
        return;
    if (action->style() == AlertAction::Style::Cancel
        && std::any_of(m_actions.begin(), m_actions.end(), [](auto& a) { return a->style() == AlertAction::Style::Cancel; })) {
        // The platform refuses a second cancel action; keep the first.
        KIT_LOG_ERROR() << "kit: an alert can have only one cancel action; \"" << action->title() << "\" ignored";
        return;
    }
    m_actions.push_back(std::move(action));
    // Before the view is loaded there is no card to update; loadView() later builds one from the
    // full list.
    if (isViewLoaded())
        buildContent();
}

std::shared_ptr<AlertAction> AlertController::action(const std::string& title) const
{
    // Titles need not be unique: the first match in the order of adding wins. No match gives null,
    // which perform() refuses.
    for (auto& a : m_actions)
        if (a->title() == title)
            return a;
    return nullptr;
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure)
{
    if (m_style != Style::Alert)
        return;
    auto field = std::make_shared<TextField>(Rect { 0, 0, 238, 24 });
    if (configure)
        configure(*field);
    m_textFields.push_back(field);
    if (isViewLoaded())
        buildContent();
}

bool AlertController::perform(const std::shared_ptr<AlertAction>& action)
{
    if (!action || !action->isEnabled || m_answered)
        return false;
    if (std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return false;
    // Set before the dismissal starts, so a second tap or key press while the card fades out is
    // refused and viewDidAppear() no longer hands out the keyboard.
    m_answered = true;
    // The handler may run after the presenter has let go of the alert, so the closure holds both
    // the controller and the action until then.
    auto keep = sharedAs<AlertController>();
    auto run = [action, keep] {
        if (action->m_handler)
            action->m_handler(*action);
    };
    if (presentingViewController())
        dismiss(true, run);
    else
        run();
    return true;
}

bool AlertController::perform(const std::string& title) { return perform(action(title)); }

bool AlertController::pressKey(const KeyPress& press)
{
    if (press.key != KeyPress::Key::Escape)
        return false;
    // A sole action is chosen whatever its style. The "|| true" reports the key as handled even
    // when perform() refuses, as it does for a disabled action.
    if (m_actions.size() == 1)
        return perform(m_actions.front()) || true;
    for (const auto& action : m_actions)
        if (action->style() == AlertAction::Style::Cancel)
            return perform(action) || true;
    return true;
}

void AlertController::loadView()
{
    auto dim = std::make_shared<View>(Screen::main().bounds());
    dim->setBackgroundColor(Color::black().withAlpha(0.4));
    // buildContent() adds the card to view(), so the backdrop has to be installed first.
    setView(dim);
    buildContent();
}

void AlertController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (!m_textFields.empty() && !m_answered)
        m_textFields.front()->becomeFirstResponder();
}

void AlertController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    for (auto& field : m_textFields)
        if (field->isFirstResponder())
            field->resignFirstResponder();
}

namespace {
constexpr double alertWidth = 270;
constexpr double buttonHeight = 44;
constexpr double margin = 16;
}

void AlertController::buildContent()
{
    // The old labels and buttons go with the old card, while the same field objects are placed in
    // the new one.
    if (m_card)
        m_card->removeFromSuperview();
    m_card = std::make_shared<View>();
    m_card->setBackgroundColor(Color::rgba(0.97, 0.97, 0.97));
    m_card->layer().cornerRadius = 13;
    m_card->setClipsToBounds(true);
    view()->addSubview(m_card);
    bool sheet = m_style == Style::ActionSheet;
    // A sheet leaves 8 points on each side up to a limit of 400: a view 390 wide gives 374, one
    // 800 wide gives 400.
    double width = sheet ? std::min(view()->bounds().width() - 2 * 8, 400.0) : alertWidth;
    double y = margin;
    auto addLabel = [&](const std::string& text, Font font) {
        if (text.empty())
            return;
        auto label = std::make_shared<Label>();
        label->setText(text);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        Size fit = label->sizeThatFits({ width - 2 * margin, 0 });
        label->setFrame({ margin, y, width - 2 * margin, fit.height });
        m_card->addSubview(label);
        y += fit.height + 4;
    };
    addLabel(m_alertTitle, Font::system(sheet ? 13 : 17, FontWeight::Semibold));
    addLabel(m_message, Font::system(13));
    for (auto& field : m_textFields) {
        y += 8;
        field->setFrame({ margin, y, width - 2 * margin, 24 });
        field->borderStyle = TextBorderStyle::Line;
        m_card->addSubview(field);
        y += 24;
    }
    y += margin;
    // Two alert actions sit side by side; otherwise one per row, cancel last.
    std::vector<std::shared_ptr<AlertAction>> ordered;
    for (auto& a : m_actions)
        if (a->style() != AlertAction::Style::Cancel)
            ordered.push_back(a);
    // With two actions in an alert, Cancel goes to the front and so gets the left half. In a
    // sheet, or with three actions, it goes to the end, the bottom row.
    for (auto& a : m_actions)
        if (a->style() == AlertAction::Style::Cancel)
            ordered.insert(m_actions.size() == 2 && !sheet ? ordered.begin() : ordered.end(), a);
    bool sideBySide = !sheet && ordered.size() == 2;
    for (size_t i = 0; i < ordered.size(); ++i) {
        auto action = ordered[i];
        auto button = Button::make(Button::Type::System);
        button->setTitle(action->title());
        Color colour = action->style() == AlertAction::Style::Destructive ? Color::rgba(1, 0.23, 0.19) : Color::rgba(0, 0.48, 1);
        button->setTitleColor(colour);
        button->titleLabel()->setFont(Font::system(17, action->style() == AlertAction::Style::Cancel ? FontWeight::Semibold : FontWeight::Regular));
        // The button copies the flag as it is now; perform() checks the action's own flag again at
        // the tap.
        button->setEnabled(action->isEnabled);
        if (sideBySide)
            button->setFrame({ i * width / 2, y, width / 2, buttonHeight });
        else
            button->setFrame({ 0, y + i * buttonHeight, width, buttonHeight });
        // The controller owns the card and the card its buttons, so a strong reference back to the
        // controller would form a cycle.
        button->addAction(ControlEvent::TouchUpInside, weakBind(*this, [action](AlertController& self, Control&) {
            self.perform(action);
        }));
        m_card->addSubview(button);
    }
    // Two buttons side by side add 44 to the height, three stacked ones 132.
    y += sideBySide ? buttonHeight : buttonHeight * static_cast<double>(ordered.size());
    m_card->setBounds({ 0, 0, width, y });
    viewDidLayoutSubviews();
}

void AlertController::viewDidLayoutSubviews()
{
    if (!m_card)
        return;
    // A sheet hangs from the bottom: in a view 800 high with a bottom inset of 34, a card 132 high
    // starts at 800 - 34 - 8 - 132 = 626.
    Rect b = view()->bounds();
    Size s = m_card->bounds().size;
    double bottom = view()->safeAreaInsets().bottom;
    if (m_style == Style::ActionSheet)
        m_card->setFrame({ b.midX() - s.width / 2, b.maxY() - bottom - 8 - s.height, s.width, s.height });
    else
        m_card->setFrame({ b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height });
}

} // namespace kit
