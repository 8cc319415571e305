// MixAudioViewController: the mix list ("MixAudioViewController" of the
// "Main" storyboard) — the tracks the joiner will join end to end, in
// order, with their total duration. Tracks come from the track chooser
// (through "AddAudioItemToMixNotify") or are imported with the document
// picker as "imported" items of "Imported Audio"; rows move up and down,
// are deleted or cleared, and a tapped row previews in a waveform strip at
// the head of the table. Join opens the joiner with the list.
//
// The list lives only as long as the screen; tracks without a duration
// count 0 in the total. An import is always an "imported" item under its
// own file's name. Notices are handled on the main queue. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/MediaItem.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Recording/AudioFileImport.h"
#include "Views/GuideView.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "VorOrovur/AudioMixViewCell.h"
#include "VorOrovur/SoundWaveView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/DocumentPickerViewController.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MixAudioViewController : public kit::ViewController,
                               public MenuItemReceiver,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public AudioMixViewCellDelegate,
                               public kit::DocumentPickerDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "MixAudioViewController";
    static constexpr const char* importedDefaultsKey = AudioFileImport::importedDefaultsKey;
    static constexpr long long immediatePreviewSeconds = 180;
    // The platform's standard green, behind the previewed track's rows.
    static kit::Color highlightRowColor() { return kit::Color::rgba(0, 1, 0); }

    static void registerScene();
    static std::shared_ptr<MixAudioViewController> instantiate();

    // Input, set before the view loads.
    bool isShowBack = false;
    std::optional<PlaylistItem> sectionItem;
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        if (showBack)
            isShowBack = true;
    }

    const std::string recordIdentifier = "recordIdentifier";
    const std::vector<MediaItem>& recordItems() const { return m_recordItems; }
    const std::vector<PlaylistItem>& guideItems();
    const std::optional<MediaItem>& highlightMediaItem() const { return m_highlightMediaItem; }
    const std::shared_ptr<SoundWaveView>& audioPlayerWaveForm() const { return m_audioPlayerWaveForm; }
    double bottomPadding() const { return m_bottomPadding; }
    // "Total duration: " and the sum of the tracks' whole seconds.
    static std::string totalDurationText(const std::vector<MediaItem>& items);

    // Button actions.
    void btnAddTrack_Clicked();
    void btnImport_Clicked();
    void btnJoin_Clicked();
    void btnClear_Clicked();

    void appendItems(std::vector<MediaItem> items);
    void moveMediaItem(bool isUp, const std::optional<MediaItem>& item, std::optional<int> index) override;
    void preview(const MediaItem& item);
    void documentPickerDidPick(kit::DocumentPickerViewController&, const std::vector<std::string>& paths) override;
    void importPickedFile(const std::vector<std::string>& paths);

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    bool canEditRow(kit::TableView&, kit::IndexPath) override { return true; }
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override { return AudioMixViewCell::rowHeight; }
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }
    std::shared_ptr<kit::View> bottomView() const { return m_bottomView.lock(); }
    std::shared_ptr<kit::Button> btnAddTracks() const { return m_btnAddTracks.lock(); }
    std::shared_ptr<kit::Button> btnImport() const { return m_btnImport.lock(); }
    std::shared_ptr<kit::Button> btnJoin() const { return m_btnJoin.lock(); }
    std::shared_ptr<kit::Label> lblTotalDuration() const { return m_lblTotalDuration.lock(); }
    std::shared_ptr<GuideView> guideView() const { return m_guideView.lock(); }
    std::shared_ptr<kit::Button> btnMenu() const { return m_btnMenu.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover this screen shows
    std::weak_ptr<MixAudioViewController> weakSelf();
    void refreshList();
    void updateBottomPadding();
    void showPreview(const MediaItem& item);
    void didImportFile(bool saved, const std::optional<MediaItem>& item);

    std::vector<MediaItem> m_recordItems;
    std::optional<std::vector<PlaylistItem>> m_guideItems;
    std::shared_ptr<SoundWaveView> m_audioPlayerWaveForm;
    std::optional<MediaItem> m_highlightMediaItem;
    double m_bottomPadding = 0;
    kit::ObserverToken m_addObserver;
    std::unique_ptr<kit::Timer> m_previewDelay;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::TableView> m_tblData;
    std::weak_ptr<kit::View> m_bottomView;
    std::weak_ptr<kit::Button> m_btnAddTracks;
    std::weak_ptr<kit::Button> m_btnImport;
    std::weak_ptr<kit::Button> m_btnJoin;
    std::weak_ptr<kit::Button> m_btnClear;
    std::weak_ptr<kit::Label> m_lblTotalDuration;
    std::weak_ptr<GuideView> m_guideView;
    std::weak_ptr<kit::Button> m_btnMenu;
};
