/*
 * Offers to copy, save or open a set of items and reports the outcome once. availableActivities
 * works out from the items what can be done; loadView draws a row for each, and perform refuses
 * what is not in that list. Copying ends the sheet straight away, while saving first asks for a
 * folder and opening waits for the application's answer. These paths meet in finish, whose
 * m_finished flag lets the first outcome win and turns later ones away.
 */
#include "kit/ui/ActivityViewController.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/image/ImageIO.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr double rowHeight = 50;
constexpr double sheetMargin = 16;

// opensLink matters only for the open activity, where it tells a web link from a file.
std::string titleFor(const std::string& type, bool opensLink)
{
    if (type == ActivityType::copyToClipboard)
        return "Copy";
    if (type == ActivityType::saveToFolder)
        return "Save to Folder…";
    return opensLink ? "Open in Browser" : "Open";
}

bool isWebLink(const std::string& text)
{
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: text that mentions a link further on does not count.
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// A file name made from the subject: only characters that are safe in a
// name, never empty, never a path.
std::string baseNameFrom(const std::string& subject, const char* fallback)
{
    std::string name;
    // Example: "Trip: 1/2" becomes "Trip_ 1_2". Bytes from 0x80 up are kept, so letters outside
    // ASCII, which UTF-8 spells with such bytes, survive.
    for (unsigned char c : subject)
        name += (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c >= 0x80) ? char(c) : '_';
    while (!name.empty() && (name.front() == ' ' || name.front() == '.'))
        name.erase(name.begin());
    if (name.size() > 80)
        name.resize(80);
    return name.empty() ? fallback : name;
}

// Writes `bytes` to a new file in `folder` named `stem` + `extension`, or
// "stem 2", "stem 3" … when that name is taken: an existing file is never
// replaced. Returns the path written, or nullopt with `error` set.
std::optional<fs::path> writeNew(const fs::path& folder, const std::string& stem, const std::string& extension,
    const std::string& bytes, std::string& error)
{
    // The first try has no number, so the names run "Trip.png", "Trip 2.png" and on to "Trip
    // 999.png" before it gives up.
    for (int n = 1; n < 1000; ++n) {
        fs::path path = folder / (n == 1 ? stem + extension : stem + " " + std::to_string(n) + extension);
        // O_EXCL makes the test for an existing file and its creation one step. Checking first and
        // opening afterwards would leave a gap in which another program could create the file and
        // have it overwritten.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = "cannot write " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        size_t written = 0;
        // write may take fewer bytes than it was given, so the loop carries on from where the last
        // call stopped. Empty content skips the loop and leaves an empty file.
        while (written < bytes.size()) {
            ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (step <= 0) {
                // The message is built before close and remove, since either may change errno.
                error = "cannot write " + path.string() + ": " + std::strerror(errno);
                ::close(fd);
                // With an error code passed in, remove reports trouble there and does not throw,
                // so the caller gets the write error and not one from the tidying up.
                std::error_code ignored;
                fs::remove(path, ignored);
                return std::nullopt;
            }
            written += size_t(step);
        }
        if (::close(fd) != 0) {
            error = "cannot write " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        return path;
    }
    error = "too many files named " + stem + extension + " in " + folder.string();
    return std::nullopt;
}

} // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items)
    : m_items(std::move(items))
{
    // Presented over the current screen and not in its place, because the backdrop made in
    // loadView is only partly opaque.
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    modalTransitionStyle = ModalTransitionStyle::CrossDissolve;
}

// Joins the text and link items in order, one per line. Empty ones are skipped and leave no blank
// line: "a", "" and "b" give "a\nb". An empty result means there is nothing to copy, and
// availableActivities relies on that.
std::string ActivityViewController::textToCopy() const
{
    std::string text;
    for (auto& item : m_items)
        if ((item.kind == ActivityItem::Kind::Text || item.kind == ActivityItem::Kind::URL) && !item.text.empty())
            text += (text.empty() ? "" : "\n") + item.text;
    return text;
}

// A web link wins even when a file comes before it in the items. The file's path is made absolute,
// so it no longer depends on the working directory of whatever opens it.
std::optional<std::string> ActivityViewController::targetToOpen() const
{
    // A web link first (a URL item, or text that is one), else a file.
    for (auto& item : m_items)
        if ((item.kind == ActivityItem::Kind::URL || item.kind == ActivityItem::Kind::Text) && isWebLink(item.text))
            return item.text;
    for (auto& item : m_items)
        if (item.kind == ActivityItem::Kind::File && !item.text.empty())
            return fs::absolute(item.text).string();
    return std::nullopt;
}

// The order here is the order of the rows on the sheet. Exclusions are applied last, so an
// excluded activity is also refused by perform.
std::vector<std::string> ActivityViewController::availableActivities() const
{
    bool savable = std::any_of(m_items.begin(), m_items.end(), [](auto& item) {
        return (item.kind == ActivityItem::Kind::Image && item.image)
            || (item.kind == ActivityItem::Kind::File && !item.text.empty());
    });
    std::vector<std::string> offered;
    if (!textToCopy().empty())
        offered.push_back(ActivityType::copyToClipboard);
    if (savable)
        offered.push_back(ActivityType::saveToFolder);
    if (targetToOpen())
        offered.push_back(ActivityType::openInDefaultApp);
    std::erase_if(offered, [&](const std::string& type) {
        return std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), type) != excludedActivityTypes.end();
    });
    return offered;
}

// True means the activity was started, not that it worked: a failed copy also returns true, and
// its error goes to the completion handler. False means that the sheet has already finished or the
// type is not on offer.
bool ActivityViewController::perform(const std::string& type)
{
    auto offered = availableActivities();
    if (m_finished || std::find(offered.begin(), offered.end(), type) == offered.end())
        return false;
    if (type == ActivityType::copyToClipboard) {
        bool copied = Application::shared().copyToClipboard(textToCopy());
        return finish(type, copied, copied ? std::nullopt : std::optional<std::string>("the clipboard is not available"));
    }
    if (type == ActivityType::saveToFolder) {
        askForFolder();
        return true;
    }
    // The target can be dereferenced because this point is reached only for an offered type that
    // is neither copy nor save, and opening is offered only when there is a target.
    Application::shared().openURL(*targetToOpen(), weakBind(*this, [type](ActivityViewController& self, bool opened) {
        self.finish(type, opened, opened ? std::nullopt : std::optional<std::string>("no program could open it"));
    }));
    return true;
}

void ActivityViewController::askForFolder()
{
    auto prompt = AlertController::make("Save to Folder", "The folder to save into.");
    std::string folder = defaultSaveFolder().string();
    prompt->addTextField([folder](TextField& field) { field.setText(folder); });
    // The action holds the field, not the prompt that holds the action.
    auto field = prompt->textFields().empty() ? nullptr : prompt->textFields().front();
    // Has no handler, so cancelling the prompt does not finish the sheet and another activity can
    // still be chosen.
    prompt->addAction(AlertAction::make("Cancel", AlertAction::Style::Cancel));
    prompt->addAction(AlertAction::make("Save", AlertAction::Style::Default,
        weakBind(*this, [field](ActivityViewController& self, AlertAction&) {
            // The text is read when Save is pressed, so it includes what was typed over the
            // suggested folder.
            if (field)
                self.saveTo(field->text());
        })));
    present(prompt, true);
}

// Returns false only when the sheet has already finished. Failures return true as well, because
// they are reported through tellThenFinish and end the sheet.
bool ActivityViewController::saveTo(const fs::path& folder)
{
    if (m_finished)
        return false;
    auto failed = [&](const std::string& error) {
        tellThenFinish("Not Saved", error, false, error);
        return true;
    };
    std::error_code code;
    // The error code keeps is_directory from throwing; a path that cannot be examined counts as
    // not a folder.
    if (folder.empty() || !fs::is_directory(folder, code))
        return failed("not a folder: " + folder.string());
    std::string error;
    // Pictures all share this stem and rely on writeNew for distinct names: three with the subject
    // "Trip" become "Trip.png", "Trip 2.png" and "Trip 3.png".
    std::string stem = baseNameFrom(subject, "Shared picture");
    std::vector<std::string> saved;
    for (auto& item : m_items) {
        std::optional<fs::path> written;
        if (item.kind == ActivityItem::Kind::Image && item.image) {
            auto png = encodePNG(*item.image);
            if (!png)
                return failed("the picture cannot be encoded");
            written = writeNew(folder, stem, ".png", *png, error);
        } else if (item.kind == ActivityItem::Kind::File && !item.text.empty()) {
            std::ifstream in(item.text, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            // Tests the input and not `bytes`: copying an empty file marks `bytes` as failed
            // although nothing went wrong, and such a file is still saved.
            if (!in)
                return failed("cannot read " + item.text);
            fs::path source(item.text);
            // Only the last extension is split off, so a second copy of "notes.tar.gz" is called
            // "notes.tar 2.gz".
            written = writeNew(folder, source.stem().string(), source.extension().string(), bytes.str(), error);
        } else {
            continue;
        }
        if (!written)
            return failed(error);
        // The written name is listed, which may carry a number the source did not have.
        saved.push_back(written->filename().string());
    }
    std::string names;
    for (const auto& name : saved)
        names += (names.empty() ? "" : ", ") + name;
    tellThenFinish("Saved", names + " saved in " + folder.string() + ".", true, std::nullopt);
    return true;
}

void ActivityViewController::tellThenFinish(const std::string& title, const std::string& message, bool completed,
    std::optional<std::string> error)
{
    // Shown over the sheet, which ends once the person has read it; a sheet
    // not on screen ends at once.
    if (!presentingViewController()) {
        finish(ActivityType::saveToFolder, completed, std::move(error));
        return;
    }
    auto notice = AlertController::make(title, message);
    notice->addAction(AlertAction::make("OK", AlertAction::Style::Default,
        weakBind(*this, [completed, error](ActivityViewController& self, AlertAction&) {
            self.finish(ActivityType::saveToFolder, completed, error);
        })));
    present(notice, true);
}

// Prefers Downloads in the home folder, then the home folder itself. The application's documents
// folder is used only when HOME is unset or empty.
fs::path ActivityViewController::defaultSaveFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return AppPaths::documents();
    std::error_code code;
    fs::path downloads = fs::path(home) / "Downloads";
    return fs::is_directory(downloads, code) ? downloads : fs::path(home);
}

bool ActivityViewController::finish(std::optional<std::string> activityType, bool completed, std::optional<std::string> error)
{
    if (m_finished)
        return false;
    // Set before the completion handler runs, so a handler that calls back into the sheet is
    // turned away.
    m_finished = true;
    if (error)
        KIT_LOG_ERROR() << "kit: sharing failed: " << *error;
    auto completion = std::move(m_completion);
    // Holds the controller until the handler has run, since dismissing it may drop the last other
    // reference.
    auto keep = sharedAs<ActivityViewController>();
    auto call = [keep, completion = std::move(completion), activityType, completed, error]() mutable {
        if (completion)
            completion(activityType, completed, error);
    };
    // A sheet on screen hands the handler to dismiss; one that was never presented has nothing to
    // dismiss and calls it directly.
    if (presentingViewController())
        dismiss(true, std::move(call));
    else
        call();
    return true;
}

// Only Escape is taken, and only while the sheet is open; other keys are returned as not handled.
bool ActivityViewController::pressKey(const KeyPress& press)
{
    if (press.key != KeyPress::Key::Escape || m_finished)
        return false;
    return cancel();
}

void ActivityViewController::loadView()
{
    // The backdrop is a control: a touch anywhere outside the card cancels.
    auto backdrop = std::make_shared<Control>(Screen::main().bounds());
    backdrop->setBackgroundColor(Color::black().withAlpha(0.4));
    backdrop->addAction(ControlEvent::TouchDown, weakBind(*this, [](ActivityViewController& self, Control&) {
        self.cancel();
    }));
    setView(backdrop);

    m_card = std::make_shared<View>();
    m_card->setBackgroundColor(Color::rgba(0.97, 0.97, 0.97));
    m_card->layer().cornerRadius = 13;
    m_card->setClipsToBounds(true);
    backdrop->addSubview(m_card);
    // Leaves 8 points on either side, up to a width of 400: a backdrop 390 wide gives a card of
    // 374, one 1024 wide gives 400.
    double width = std::min(backdrop->bounds().width() - 2 * 8, 400.0);
    // y runs down the card as things are added and ends as its height. With a title, one line of
    // preview and three rows: 16 + 25 + 23 + 4 + 3 * 50 = 218.
    double y = sheetMargin;
    auto addLabel = [&](const std::string& text, Font font, Color colour) {
        auto label = std::make_shared<Label>();
        label->setText(text);
        label->setFont(font);
        label->setTextColor(colour);
        label->setTextAlignment(TextAlignment::Center);
        label->setFrame({ sheetMargin, y, width - 2 * sheetMargin, font.size + 6 });
        m_card->addSubview(label);
        y += font.size + 10;
    };
    addLabel(subject.empty() ? "Share" : subject, Font::system(15, FontWeight::Semibold), Color::black());
    // Shows the first line only; without a line break find gives npos and substr keeps the whole
    // text.
    if (auto text = textToCopy(); !text.empty())
        addLabel(text.substr(0, text.find('\n')), Font::system(13), Color::rgba(0.45, 0.45, 0.45));
    y += 4;
    std::vector<std::string> rows = availableActivities();
    // The empty type stands for Cancel in the loop below, both for the title and for the button's
    // action.
    rows.push_back({}); // Cancel
    auto target = targetToOpen();
    for (const auto& type : rows) {
        auto button = Button::make(Button::Type::System);
        bool isCancel = type.empty();
        button->setTitle(isCancel ? "Cancel" : titleFor(type, target && isWebLink(*target)));
        button->setTitleColor(Color::rgba(0, 0.48, 1));
        button->titleLabel()->setFont(Font::system(17, isCancel ? FontWeight::Semibold : FontWeight::Regular));
        button->setFrame({ 0, y, width, rowHeight });
        button->addAction(ControlEvent::TouchUpInside, weakBind(*this, [type](ActivityViewController& self, Control&) {
            if (type.empty())
                self.cancel();
            else
                self.perform(type);
        }));
        auto rule = std::make_shared<View>(Rect { 0, y, width, 0.5 });
        rule->setBackgroundColor(Color::rgba(0.8, 0.8, 0.8));
        m_card->addSubview(rule);
        m_card->addSubview(button);
        y += rowHeight;
    }
    // Sets the size only. The call that follows places the card, and reads this size back from its
    // bounds.
    m_card->setBounds({ 0, 0, width, y });
    viewDidLayoutSubviews();
}

void ActivityViewController::viewDidLayoutSubviews()
{
    // Layout can happen before loadView has made the card.
    if (!m_card)
        return;
    Rect b = view()->bounds();
    Size s = m_card->bounds().size;
    double bottom = view()->safeAreaInsets().bottom;
    // Centred, 8 points above the safe area. In a view 844 high with a bottom inset of 34, a card
    // of 218 starts at 844 - 34 - 8 - 218 = 584.
    m_card->setFrame({ b.midX() - s.width / 2, b.maxY() - bottom - 8 - s.height, s.width, s.height });
}

} // namespace kit
