#include "kit/ui/AlertController.h"

#include "kit/ui/Screen.h"

#include <algorithm>
#include <iostream>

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
        std::cerr << "kit: an alert can have only one cancel action; \"" << action->title() << "\" ignored\n";
        return;
    }
    m_actions.push_back(std::move(action));
}

std::shared_ptr<AlertAction> AlertController::action(const std::string& title) const
{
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
        view()->addSubview(field);
}

bool AlertController::perform(const std::shared_ptr<AlertAction>& action)
{
    if (!action || !action->isEnabled || m_answered)
        return false;
    if (std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return false;
    m_answered = true;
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

void AlertController::loadView()
{
    auto dim = std::make_shared<View>(Screen::main().bounds());
    dim->setBackgroundColor(Color::black().withAlpha(0.4));
    setView(dim);
    for (auto& field : m_textFields)
        dim->addSubview(field);
}

} // namespace kit
