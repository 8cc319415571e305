// ActivityViewController: the share sheet.
//
// It carries the items (text, a link, a picture or a file), a "subject" and
// the pad popover anchor, and shows what a desktop can do with them: copy
// the text or link to the clipboard, save the picture or file to a folder
// the user names, open the link in the desktop's browser or the file in its
// default program; a save says what it wrote where before the sheet
// ends. An activity whose type is in excludedActivityTypes is
// not offered. The sheet always has a way out: its Cancel button, Escape,
// or a tap outside the card. finish() ends it: the sheet is dismissed and
// the completion is called once with the activity type (none when
// cancelled), whether it completed, and an error when it failed. Copying
// and opening go through the Application's clipboard writer and URL opener
// (the desktop host installs SDL's clipboard and the XDG opener).
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/image/Image.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Label;

struct ActivityItem {
    enum class Kind { Text, URL, Image, File };
    Kind kind = Kind::Text;
    std::string text; // the text, the URL, or the file path
    ImagePtr image;

    static ActivityItem makeText(std::string t) { return { Kind::Text, std::move(t), nullptr }; }
    static ActivityItem makeURL(std::string u) { return { Kind::URL, std::move(u), nullptr }; }
    static ActivityItem makeFile(std::string path) { return { Kind::File, std::move(path), nullptr }; }
    static ActivityItem makeImage(ImagePtr i) { return { Kind::Image, {}, std::move(i) }; }
};

// The activities the desktop offers, by their raw type.
namespace ActivityType {
inline constexpr const char* copyToClipboard = "copy-to-clipboard";
inline constexpr const char* saveToFolder = "save-to-folder";
inline constexpr const char* openInDefaultApp = "open-in-default-app";
}

class ActivityViewController : public ViewController {
public:
    using Completion = OnceCallback<void(std::optional<std::string> activityType, bool completed, std::optional<std::string> error)>;

    explicit ActivityViewController(std::vector<ActivityItem> items);

    const std::vector<ActivityItem>& items() const { return m_items; }
    std::string subject;
    std::vector<std::string> excludedActivityTypes;
    // Not must-run: a sheet that goes unanswered (never shown, or closed with its presenter) drops it.
    void setCompletion(Completion completion) { m_completion = std::move(completion); }

    // The activity types offered for the items, in the sheet's order.
    std::vector<std::string> availableActivities() const;
    // Runs an offered activity as its button does (saving first asks for
    // the folder); false when it is not offered or the sheet has finished.
    bool perform(const std::string& activityType);
    // Saves the pictures and files into `folder`, never replacing a file
    // that is there (a numbered name instead), and says so: "Saved" with
    // the names written and the folder, or "Not Saved" with what went wrong,
    // over the sheet; its OK finishes the sheet.
    bool saveTo(const std::filesystem::path& folder);
    // Ends the sheet without an activity (Cancel, Escape, a tap outside).
    bool cancel() { return finish(std::nullopt, false); }

    // The user's answer; only the first call counts. Returns whether it was taken.
    bool finish(std::optional<std::string> activityType, bool completed, std::optional<std::string> error = std::nullopt);
    bool isFinished() const { return m_finished; }

    // The folder the save prompt offers first: the user's Downloads folder when
    // there is one, else the home folder.
    static std::filesystem::path defaultSaveFolder();

    void loadView() override;
    void viewDidLayoutSubviews() override;
    bool pressKey(const KeyPress&) override;
    // The card holding the title and buttons (the renderer and tests).
    const std::shared_ptr<View>& card() const { return m_card; }

private:
    std::string textToCopy() const;
    std::optional<std::string> targetToOpen() const;
    void askForFolder();
    void tellThenFinish(const std::string& title, const std::string& message, bool completed,
        std::optional<std::string> error);

    std::vector<ActivityItem> m_items;
    Completion m_completion;
    bool m_finished = false;
    std::shared_ptr<View> m_card;
};

} // namespace kit
