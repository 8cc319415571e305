// RecordListVC: the "Audio Files" screen ("RecordListVC" of the "Main"
// storyboard): one table of local audio files by source — every media item
// ("record"), imported files, downloaded audio, the device's system sounds
// and its ringtones — chosen in a segment bar. A row plays in place through
// the shared audio player, opens the record detail, or is acted on from its
// menu: listen, share, note, rename, edit, effects, remove. Files are
// imported with the document picker as "imported" items of the "Imported
// Audio" playlist.
//
// The shell shows it as a tab, the side menu hands it `sectionItem` and
// `isShowBack` (MenuItemReceiver). Another screen's save raises the reload
// flag and badges this tab; viewDidAppear clears both and goes back to the
// first source. Player notices may come from a loading thread: their
// handling is moved to the main queue. Device sounds are read-only: their
// rows offer no removal. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Recording/AudioFileImport.h"
#include "Recording/AudioFileList.h"
#include "Recording/AudioRecordItemViewCell.h"
#include "Recording/AudioSourceSegments.h"
#include "Views/MenuSegmentView.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/DocumentPickerViewController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordRowActions;

class RecordListVC : public kit::ViewController,
                     public MenuItemReceiver,
                     public kit::TableViewDataSource,
                     public kit::TableViewDelegate,
                     public AudioRecordItemViewCellDelegate,
                     public MenuSegmentViewDelegate,
                     public NoDataViewDelegate,
                     public AudioFileListDelegate,
                     public kit::DocumentPickerDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "RecordListVC";
    static constexpr const char* importedDefaultsKey = AudioFileImport::importedDefaultsKey;
    static constexpr double rowHeight = 120;

    static void registerScene();
    static std::shared_ptr<RecordListVC> instantiate();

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
    // The sources and the selected one, with their bar, the files and the
    // one previewed (kept by the shared AudioFileList).
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_list->segments().currentSegmentItem(); }
    const std::vector<PlaylistItem>& segmentItems() { return m_list->segments().segmentItems(); }
    double segmentHeigth() const { return m_list->segments().segmentHeigth(); }
    const std::shared_ptr<MenuSegmentView>& segment() { return m_list->segments().segment(); }
    const std::vector<MediaItem>& recordItems() const { return m_list->items(); }
    const std::optional<MediaItem>& playingMediaItem() const { return m_list->playingItem(); }
    bool isShouldShowMore() const { return m_isShouldShowMore; }

    // The list.
    void loadData();
    // The source bar's choice.
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void openRecordDetail(const MediaItem& item, bool isAutoPlay, bool isShouldShowKeyboard);
    // Row actions.
    void didSelectedMoreAction(const std::optional<MediaItem>& item, const std::string& type) override;
    void didSelectedShare(const std::optional<MediaItem>& item, AudioRecordItemViewCell& cell) override;
    void didClickedPlay(const MediaItem& item, bool isPlay) override;
    // The list's reports.
    void audioFileListDidChange() override;
    bool audioFileListIsInFront() override;
    void showRenameAlert(const MediaItem& item);
    void showRemoveConfirm(const MediaItem& item);
    void dismissAlertController();
    // Rename, removal, the audio tools and the share sheet of a row's file.
    RecordRowActions& rowActions();
    // Import.
    void btnImport_Clicked();
    // The empty state's import button.
    void didClickedOKButton() override;
    void openDocumentPicker();
    void documentPickerDidPick(kit::DocumentPickerViewController&, const std::vector<std::string>& paths) override;
    void importPickedFile(const std::vector<std::string>& paths);

    // Table.
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    bool canEditRow(kit::TableView&, kit::IndexPath) override;
    void commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override { return rowHeight; }
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }
    std::shared_ptr<NoDataView> noDataView() const { return m_noDataView.lock(); }
    std::shared_ptr<kit::View> segmentContainerView() const { return m_segmentContainerView.lock(); }
    std::shared_ptr<kit::Button> btnMenu() const { return m_btnMenu.lock(); }
    std::shared_ptr<kit::Button> btnImport() const { return m_btnImport.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupView();
    void setupSegment();
    void presentMediaPlayer(const MediaItem& item);
    void didImportFile(bool saved, const std::optional<MediaItem>& item);

    static std::shared_ptr<AudioFileList> makeList();
    std::shared_ptr<AudioFileList> m_list = makeList();
    bool m_isShouldShowMore = true;
    std::shared_ptr<RecordRowActions> m_rowActions;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::TableView> m_tblData;
    std::weak_ptr<NoDataView> m_noDataView;
    std::weak_ptr<kit::View> m_segmentContainerView;
    std::weak_ptr<kit::Button> m_btnMenu;
    std::weak_ptr<kit::Button> m_btnImport;
};
