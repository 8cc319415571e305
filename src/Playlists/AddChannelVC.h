// AddChannelVC: the dialog that creates a local video playlist or renames
// one, from a single name field.
//
// The name is trimmed of white space and line breaks; a name that is empty
// after trimming is refused with the alert "Playlist Info". A new playlist
// gets a key of five letters and digits that no stored playlist has. The
// dialog posts "AddPlaylistItemNotify" (the screens that list playlists
// reload) only when the store took the change; a refused write leaves the
// dialog open with the alert. Made from the storyboard "Vororovur"; main
// thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Views/NavigationBackView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <optional>
#include <set>
#include <string>

class AddChannelVC : public kit::ViewController, public kit::TextFieldDelegate, public NavigationBackViewDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "AddChannelVC";
    static constexpr const char* addPlaylistNotification = "AddPlaylistItemNotify";

    static void registerScene();

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::View> containerView;
    std::shared_ptr<kit::TextField> txtChannelName;
    std::shared_ptr<kit::Button> btnAddPlaylist;
    // The playlist to rename; none creates.
    std::optional<PlaylistItem> sectionItem;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setupDialog();
    // True when the playlist was stored and the dialog closes.
    bool savePlaylist();

    bool textFieldShouldReturn(kit::TextField&) override;
    void didClickBack() override;

    // The name as stored: trimmed of white space and line breaks at both ends.
    static std::string trimmedName(const std::string& text);
    // Five letters and digits that are not among `taken`.
    static std::string newPlaylistKey(const std::set<std::string>& taken);

private:
    void showNameAlert(const std::string& message);
};
