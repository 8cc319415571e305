// AudioListViewController: the audio track chooser ("AudioListViewController"
// of the "Vororovur" storyboard), presented modally. It lists one audio
// source at a time (the sources of the audio files list), previews a row
// through the shared audio player, and hands the choice back only through
// "AddAudioItemToMixNotify" (a JSON array of media items, see
// MediaItemJson): in multiple choice the rows ticked, in tap order, each
// with priority 100 and a duration read from its duration text when it had
// none, on Done; in single choice the tapped row as it is, at once. Back
// closes without a word.
//
// Player notices may come from a loading thread: their handling is moved
// to the main queue. Main thread only.
#pragma once

#include "Core/MediaItem.h"
#include "Core/PlaylistItem.h"
#include "Recording/AudioFileList.h"
#include "Views/MenuSegmentView.h"
#include "Views/NavigationBackView.h"
#include "Views/NoDataView.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioListViewController : public kit::ViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate,
                                public AudioRecordItemViewCellDelegate,
                                public MenuSegmentViewDelegate,
                                public NavigationBackViewDelegate,
                                public AudioFileListDelegate {
public:
    static constexpr const char* storyboardName = "Vororovur";
    static constexpr const char* identifier = "AudioListViewController";
    static constexpr const char* chosenNotification = "AddAudioItemToMixNotify";
    static constexpr double rowHeight = 120;

    static void registerScene();
    static std::shared_ptr<AudioListViewController> instantiate();

    // Set by the opener before presenting.
    bool isChooseMultiple = true;
    const bool isDismiss = true;

    const std::string recordIdentifier = "recordIdentifier";
    // The sources and the selected one, with their bar, the files and the
    // one previewed (kept by the shared AudioFileList).
    const std::optional<PlaylistItem>& currentSegmentItem() const { return m_list->segments().currentSegmentItem(); }
    const std::vector<PlaylistItem>& segmentItems() { return m_list->segments().segmentItems(); }
    const std::shared_ptr<MenuSegmentView>& segment() { return m_list->segments().segment(); }
    const std::vector<MediaItem>& audioItems() const { return m_list->items(); }
    const std::vector<MediaItem>& selectedItems() const { return m_selectedItems; }
    const std::optional<MediaItem>& playingMediaItem() const { return m_list->playingItem(); }
    double segmentHeigth() const { return m_list->segments().segmentHeigth(); }

    void loadData();
    // The source bar's choice and the header's back button.
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    void didClickBack() override;
    void btnDone_Clicked();

    // The cells' reports: only play and pause do something here.
    void didSelectedMoreAction(const std::optional<MediaItem>&, const std::string&) override { }
    void didSelectedShare(const std::optional<MediaItem>&, AudioRecordItemViewCell&) override { }
    void didClickedPlay(const MediaItem& item, bool isPlay) override;
    // The list's reports.
    void audioFileListDidChange() override;
    bool audioFileListIsInFront() override;

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override { return rowHeight; }
    void didSelectRow(kit::TableView&, kit::IndexPath) override;

    std::shared_ptr<NavigationBackView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<kit::TableView> tblData() const { return m_tblData.lock(); }
    std::shared_ptr<NoDataView> noDataView() const { return m_noDataView.lock(); }
    std::shared_ptr<kit::Button> btnDone() const { return m_btnDone.lock(); }
    std::shared_ptr<kit::View> segmentContainerView() const { return m_segmentContainerView.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    void setupUI();
    void setupSegment();
    void post(const std::vector<MediaItem>& items);
    void reloadTable();

    static std::shared_ptr<AudioFileList> makeList();
    std::shared_ptr<AudioFileList> m_list = makeList();
    std::vector<MediaItem> m_selectedItems;

    std::weak_ptr<NavigationBackView> m_headerView;
    std::weak_ptr<kit::TableView> m_tblData;
    std::weak_ptr<NoDataView> m_noDataView;
    std::weak_ptr<kit::Button> m_btnDone;
    std::weak_ptr<kit::View> m_segmentContainerView;
};
