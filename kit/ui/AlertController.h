// AlertController: an alert or action sheet with actions and, for alerts,
// text fields. It is presented like any controller (over the presenter,
// which stays on screen). Choosing an action dismisses the alert and then
// runs the action's handler, once. An alert with text fields gives the
// first one the keyboard as it appears, so typing goes there at once, and
// takes the keyboard back as it goes. The view is a real tree (a dimmed
// backdrop, a card with the title, message, text fields and one button per
// action), so a tap on an action's button in the desktop window performs
// it; test drivers call perform() by title.
#pragma once

#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class AlertAction {
public:
    enum class Style { Default, Cancel, Destructive };
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, Style style, Handler handler = nullptr)
        : m_title(std::move(title))
        , m_style(style)
        , m_handler(std::move(handler))
    {
    }
    static std::shared_ptr<AlertAction> make(std::string title, Style style = Style::Default, Handler handler = nullptr)
    {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return m_title; }
    Style style() const { return m_style; }
    bool isEnabled = true;

private:
    friend class AlertController;
    std::string m_title;
    Style m_style;
    Handler m_handler;
};

class AlertController : public ViewController {
public:
    enum class Style { ActionSheet, Alert };

    AlertController(std::string title, std::string message, Style style = Style::Alert);
    static std::shared_ptr<AlertController> make(std::string title, std::string message, Style style = Style::Alert)
    {
        return std::make_shared<AlertController>(std::move(title), std::move(message), style);
    }

    const std::string& alertTitle() const { return m_alertTitle; }
    void setAlertTitle(std::string title) { m_alertTitle = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    Style preferredStyle() const { return m_style; }

    void addAction(std::shared_ptr<AlertAction>);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return m_actions; }
    std::shared_ptr<AlertAction> preferredAction;
    std::shared_ptr<AlertAction> action(const std::string& title) const;
    // Alerts only; the configuration runs at once on the new field.
    void addTextField(const std::function<void(TextField&)>& configure = nullptr);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return m_textFields; }

    // Chooses an action as a tap would: dismisses, then runs its handler.
    // Returns false for an action that is not this alert's or is disabled.
    bool perform(const std::shared_ptr<AlertAction>&);
    bool perform(const std::string& actionTitle);

    // Escape chooses the Cancel-style action, or the only action; an alert
    // with neither keeps it (it is still handled, so nothing closes it).
    bool pressKey(const KeyPress&) override;

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // The card holding the content (for the renderer and tests).
    const std::shared_ptr<View>& card() const { return m_card; }

private:
    void buildContent();
    std::string m_alertTitle;
    std::string m_message;
    Style m_style;
    std::vector<std::shared_ptr<AlertAction>> m_actions;
    std::vector<std::shared_ptr<TextField>> m_textFields;
    bool m_answered = false;
    std::shared_ptr<View> m_card;
};

} // namespace kit
