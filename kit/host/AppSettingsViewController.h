// AppSettingsViewController: this app's page of permissions, what the app
// opens with Application::openSettingsURLString (a phone's settings for the
// app). It lists a switch for each permission the app has asked for —
// microphone, photos, notifications — as answered; turning one on or off
// keeps the new answer as if the person had given it at the prompt, so a
// refusal can be taken back. "Done" closes the page. Main thread only.
#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewController.h"

#include <string>
#include <vector>

namespace kit {

class Button;

class AppSettingsViewController : public ViewController {
public:
    static constexpr const char* title = "Settings";
    static constexpr const char* doneTitle = "Done";
    static constexpr const char* nothingAskedText = "Kickmora has not asked for any permission yet.";

    // Presents the page over the key window's front-most screen; false when
    // there is none to show it over.
    static bool present();

    AppSettingsViewController();

    // The rows' titles, in order ("Microphone", "Photos", "Notifications").
    std::vector<std::string> rowTitles() const;
    std::shared_ptr<Switch> switchFor(const std::string& rowTitle) const;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    struct Row {
        std::string title;
        std::shared_ptr<Label> label;
        std::shared_ptr<Switch> toggle;
    };
    // A row showing the answer; its switch is returned for the change's action.
    std::shared_ptr<Switch> addRow(const std::string& rowTitle, bool on);

    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_done;
    std::shared_ptr<Label> m_nothingAsked;
    std::vector<Row> m_rows;
};

} // namespace kit
