/*
 * Shows a small panel that names a new playlist or renames the one in sectionItem. That field must
 * be set before the view loads, because setupDialog picks the texts from it, and savePlaylist
 * reads it again to choose between renaming and adding. The button and the keyboard's return key
 * both lead to savePlaylist. It trims the name, writes to the store, reads the store back to see
 * whether the write took, and only then posts the notification and closes.
 */
#include "Playlists/AddChannelVC.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/WeakBind.h"
#include "kit/image/NamedImage.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Storyboard.h"

namespace {

// The panel must hold the fixed frames set in viewDidLayoutSubviews: the button ends at 100 + 44 =
// 144, which leaves 26 points below it.
constexpr double panelWidth = 300;
constexpr double panelHeight = 170;

std::set<std::string> storedKeys()
{
    std::set<std::string> keys;
    for (const auto& playlist : CoreDataModel::shared().loadAllPlaylists())
        keys.insert(playlist.key);
    return keys;
}

// Loads the list afresh on each call, so savePlaylist sees what the store holds after its write.
// An empty result means that no playlist has this key.
std::optional<PlaylistItem> storedPlaylist(const std::string& key)
{
    for (auto& playlist : CoreDataModel::shared().loadAllPlaylists())
        if (playlist.key == key)
            return playlist;
    return std::nullopt;
}

} // namespace

void AddChannelVC::registerScene() { kit::Storyboard::registerClass<AddChannelVC>(storyboardName, identifier); }

void AddChannelVC::loadView()
{
    kit::ViewController::loadView();
    headerView = std::make_shared<NavigationBackView>();
    containerView = std::make_shared<kit::View>();
    containerView->layer().cornerRadius = 8;
    txtChannelName = std::make_shared<kit::TextField>();
    txtChannelName->placeholder = "Playlist name";
    btnAddPlaylist = kit::Button::withTitle("Create");
    containerView->addSubview(txtChannelName);
    containerView->addSubview(btnAddPlaylist);
    view()->addSubview(headerView);
    view()->addSubview(containerView);
    // The dialog owns the button, so the action holds the dialog weakly to avoid a cycle that
    // would keep both alive.
    btnAddPlaylist->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](AddChannelVC& dialog, kit::Control&) { dialog.savePlaylist(); }));
}

void AddChannelVC::viewDidLayoutSubviews()
{
    const kit::Rect bounds = view()->bounds();
    headerView->setFrame({ 0, statusBarHeight(), bounds.width(), NavigationBackView::height });
    // Centred across only: a view 375 wide puts the panel at x 37.5, always 100 from the top.
    containerView->setFrame({ (bounds.width() - panelWidth) / 2, 100, panelWidth, panelHeight });
    txtChannelName->setFrame({ 15, 30, panelWidth - 30, 40 });
    btnAddPlaylist->setFrame({ 15, 100, panelWidth - 30, 44 });
}

void AddChannelVC::viewDidLoad() { setupDialog(); }

void AddChannelVC::setupDialog()
{
    const ThemeStyle& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    containerView->setBackgroundColor(theme.bgColor);
    // The typed name reads on the panel in the theme's text colour.
    txtChannelName->textColor = theme.textColor.value_or(kit::Color::white());
    auto title = headerView->lblHeaderTitle();
    if (sectionItem) {
        if (title)
            title->setText("Edit Playlist Name");
        txtChannelName->setText(sectionItem->title);
        btnAddPlaylist->setTitle("Update");
    } else {
        if (title)
            title->setText("Add New Playlist");
        btnAddPlaylist->setTitle("Create");
    }
    headerView->showCloseButton();
    // shared_from_this needs a dialog already held by a shared_ptr, so this setup cannot move into
    // the constructor.
    auto self = std::dynamic_pointer_cast<AddChannelVC>(shared_from_this());
    headerView->setDelegate(std::static_pointer_cast<NavigationBackViewDelegate>(self));
    txtChannelName->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
    txtChannelName->returnKeyType = kit::ReturnKeyType::Done;
    // Comes after the delegate is set, so that the field's first editing events already reach this
    // dialog.
    txtChannelName->becomeFirstResponder();
    ShellOperations::shared().trackScreen("addplaylist", "open");
}

std::string AddChannelVC::trimmedName(const std::string& text)
{
    const char* blanks = " \t\n\r\v\f";
    auto first = text.find_first_not_of(blanks);
    // Text of blanks only, or none, ends here; the sum below relies on first being a real
    // position.
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    // Blanks inside the name stay. For "  My list " first is 2 and last is 8, so 7 characters are
    // taken: "My list".
    return text.substr(first, last - first + 1);
}

std::string AddChannelVC::newPlaylistKey(const std::set<std::string>& taken)
{
    std::string key;
    // Draws again until the key is not among the taken ones.
    do
        key = Utils::randomString(5);
    while (taken.count(key));
    return key;
}

void AddChannelVC::showNameAlert(const std::string& message)
{
    auto alert = kit::AlertController::make("Playlist Info", message);
    alert->addAction(std::make_shared<kit::AlertAction>("OK", kit::AlertAction::Style::Default));
    present(alert, true);
}

bool AddChannelVC::savePlaylist()
{
    // Returns true only once the name is stored and the dialog is closing. On false an alert is
    // shown and the dialog stays open with the typed text, ready for another try.
    PlaylistItem item;
    item.title = trimmedName(txtChannelName->text());
    // A name of blanks only is no name.
    if (item.title.empty()) {
        showNameAlert("Please input playlist name");
        return false;
    }
    item.priority = 1;
    bool stored = false;
    if (sectionItem) {
        item.key = sectionItem->key;
        CoreDataModel::shared().renamePlaylist(item);
        // The key exists whether or not the rename worked, so the title has to be compared as
        // well.
        auto saved = storedPlaylist(item.key);
        stored = saved && saved->title == item.title;
        if (stored)
            AnaEvent::logEvent("updated-playlist");
    } else {
        // The key is chosen against the stored ones, so the new playlist cannot share a key with
        // an existing one. That is also why finding the key afterwards is enough to prove that the
        // add worked.
        item.key = newPlaylistKey(storedKeys());
        item.type = "lcplaylist";
        CoreDataModel::shared().addPlaylist(item);
        stored = storedPlaylist(item.key).has_value();
        if (stored)
            AnaEvent::logEvent("added-new-playlist");
    }
    if (!stored) {
        showNameAlert("The playlist could not be saved");
        return false;
    }
    // Posted only after the store is known to hold the change, so an observer that reloads the
    // playlists finds the new name there.
    kit::NotificationCenter::defaultCenter().post(addPlaylistNotification,
        kit::Json { { "key", item.key }, { "title", item.title } });
    dismiss(true);
    return true;
}

bool AddChannelVC::textFieldShouldReturn(kit::TextField& field)
{
    field.resignFirstResponder();
    // The result is not needed here: savePlaylist shows its own alert on failure, and the keyboard
    // is already down by then.
    savePlaylist();
    return true;
}

// Leaves without saving and posts nothing, so typed text is dropped.
void AddChannelVC::didClickBack() { dismiss(true); }
