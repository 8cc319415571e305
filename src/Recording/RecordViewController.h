// RecordViewController: the voice recorder screen ("RecordViewController"
// of the "Main" storyboard). It hosts the record panel, asks for a name
// when a take ends, copies the take into Documents as a "record" media item
// of the "Voice Records" playlist (made on the first save) with its
// waveform picture, and offers the action menu on the saved take: trim,
// share, note, remove, voice effects and save.
//
// The shell pushes it at an offline start and sets nothing on it; the side
// menu hands it `sectionItem` and `isShowBack` (the header then shows a back
// button instead of the menu button) as a MenuItemReceiver. A removed take
// is forgotten (item, name and file), so later menu taps find nothing to act
// on. The trim editor and the voice changer are opened by identifier and
// handed the take through AudioFileReceiver. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Recording/SoundMenuEditorView.h"
#include "Recording/VoiceRecordView.h"
#include "Views/NavigationBackView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordViewController : public kit::ViewController,
                             public MenuItemReceiver,
                             public VoiceRecordViewDelegate,
                             public SoundMenuEditorViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RecordViewController";
    static constexpr const char* playlistDefaultsKey = "RECORD_PLAYLIST_ID";
    static void registerScene();
    static std::shared_ptr<RecordViewController> instantiate();

    // Input, set before the view loads.
    bool isShowBack = false;
    std::optional<PlaylistItem> sectionItem;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        if (showBack)
            isShowBack = true;
    }

    // The last take (or its saved copy), its saved name and item, its length.
    const std::optional<std::filesystem::path>& recordingAudioURL() const { return m_recordingAudioURL; }
    const std::optional<std::string>& recordFileName() const { return m_recordFileName; }
    const std::shared_ptr<MediaItem>& currentMediaItem() const { return m_currentMediaItem; }
    int64_t audioDuration() const { return m_audioDuration; }
    // The stored length of a take of `counted` seconds.
    static long long storedDuration(int64_t counted);
    // A saved take of `seconds` (as stored: storedDuration() of a counted
    // take, the whole seconds of a recovered one) as a media item of the
    // "Voice Records" playlist (made on first use), stored; null when the
    // store refused it.
    static std::shared_ptr<MediaItem> storeRecordMediaItem(const std::string& mediaId, const std::string& title,
        const std::string& fileName, long long seconds, const std::filesystem::path& path);
    double recordViewHeight() const { return m_recordViewHeight; }
    double recordMenuViewPadding() const { return m_recordMenuViewPadding; }

    // The record panel.
    void didSelectedRecordAction(bool isRecording) override;
    void didFinishVoiceRecord(const std::filesystem::path& url, int64_t duration) override;
    // The action menu.
    void didSelectedMenuItem(const std::shared_ptr<PlaylistItem>& item) override;
    // Whether the menu answers an item of this type ("totext" is answered by
    // doing nothing); the shipped menu lists are checked against it.
    static bool answersMenuType(const std::string& type);

    void btnShare_Clicked() { }
    void dismissAlertController();
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<VoiceRecordView> recordView() const { return m_recordView.lock(); }
    std::shared_ptr<SoundMenuEditorView> voiceRecordMenuEditorView() const { return m_menuView.lock(); }
    std::shared_ptr<kit::Button> btnShare() const { return m_btnShare.lock(); }
    std::shared_ptr<kit::Label> lblFileSize() const { return m_lblFileSize.lock(); }
    std::shared_ptr<kit::Button> btnMenu() const { return m_btnMenu.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    struct MenuAction {
        const char* type;
        void (RecordViewController::*run)();
    };
    static const std::vector<MenuAction>& menuActions();
    void menuShare();
    void menuRemove();
    void menuSave();
    void menuNothing() { }

    std::weak_ptr<RecordViewController> weakSelf();
    void setMenuShown(bool shown);
    void showTakeSize(const std::filesystem::path& take);
    void showSaveAlert(const std::filesystem::path& url, const std::string& defaultName, int64_t duration);
    void saveRecord(const std::filesystem::path& url, const std::string& name, int64_t duration);
    // A failed copy or a record the store refused is said in an error toast;
    // the take stays and the menu offers to save it again.
    void didSaveRecord(bool success, const std::optional<std::filesystem::path>& url,
        const std::filesystem::path& take, const std::string& name, const std::string& mediaId,
        const std::string& fileName, int64_t duration);
    // The record view's take, overwritten by every take ("recording.m4a").
    std::string takeFileName() const;
    void openSoundEditor();
    void shareRecord(const std::optional<std::filesystem::path>& url, const std::string& name);
    void openRecordNote();
    void confirmRemove(const std::shared_ptr<MediaItem>& item);
    void removeRecord(const std::shared_ptr<MediaItem>& item);
    void openVoiceChanger();
    void pushAudioTool(const std::string& identifier);

    std::optional<std::filesystem::path> m_recordingAudioURL;
    std::optional<std::string> m_recordFileName;
    std::shared_ptr<MediaItem> m_currentMediaItem;
    int64_t m_audioDuration = 0;
    // The panel's height on a short screen, the least it is given.
    static constexpr double shortRecordViewHeight = 340;
    double m_recordViewHeight = VoiceRecordView::height;
    double m_recordMenuViewPadding = 20;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<VoiceRecordView> m_recordView;
    std::weak_ptr<SoundMenuEditorView> m_menuView;
    std::weak_ptr<kit::Button> m_btnShare;
    std::weak_ptr<kit::Label> m_lblFileSize;
    std::weak_ptr<kit::Button> m_btnMenu;
};
