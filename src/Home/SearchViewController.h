// SearchViewController: the one-field search over the service's videos, the
// bundle's sounds and the bundle's radio channels (storyboard "Main",
// identifier "SearchViewController", reached as a tab or from the
// storyboard).
//
// The settings' search segments choose the kind; the selected segment's
// type ("video", "sound", "radio") decides where a keyword goes, what the
// table lists, which cell draws a row and what a tap plays. The first
// segment runs its empty-keyword search while loading: a "video" segment
// shows the trending videos. Sounds search as the field holds three
// characters or more, radio channels from the first; the query is the text
// as it will be after the edit. A sound or radio search that finds nothing
// shows hideView in the table's place. A new video search ends the one
// before: an older search's answer never replaces a newer one's. Videos play in the platform player,
// sounds in the mini player (or the audio player when there is none yet),
// channels in the audio player. Main thread only.
#pragma once

#include "Core/DelayedBlocks.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "Views/LoadingOverlay.h"
#include "Views/MenuSegmentView.h"
#include "kit/net/RequestToken.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;

class SearchViewController : public kit::ViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public kit::TextFieldDelegate,
                             public MenuSegmentViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "SearchViewController";
    static constexpr const char* videoCellID = "searchVideoCell";
    static constexpr const char* trendingPageSize = "30";
    static constexpr double overlaySeconds = 2;
    static constexpr double keyboardDistance = 100;

    static void registerScene();
    SearchViewController();

    // The video service (the shared one unless a test gives its own).
    std::shared_ptr<YoutubeModel> videoClient;

    std::shared_ptr<kit::TableView> tableDataView;
    std::shared_ptr<kit::TextField> txtChannelName;
    std::shared_ptr<kit::Button> btnSearch;
    std::shared_ptr<kit::Button> btnBack;
    std::shared_ptr<kit::View> hideView;
    std::shared_ptr<kit::View> segmentContainerView;
    double heightSegmentConstrait = MenuSegmentView::height;

    std::optional<PlaylistItem> currentSegmentItem;
    std::vector<VideoItem> videosArray;
    std::string currentKeyword;
    std::string orderBy = "relevance";
    double cellSoundHeight;
    std::shared_ptr<MenuSegmentView> segment;
    std::vector<PlaylistItem> segmentItems;
    std::string cellID = "searchTableCell";
    std::string cellSoundID = "soundTableCell";
    std::vector<RadioItem> radioItems;
    std::vector<RadioItem> soundItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    // Set-up.
    void registerCells();
    void setupSegment();
    void setupAudioSession();

    // Field, segments and searches.
    void performSearch();
    void searchByType(const std::string& keyword);
    void searchVideos(const std::string& keyword);
    void searchSounds(const std::string& keyword);
    void didSearchRadioChannels(std::vector<RadioItem> channels);
    void loadDefaultRadioChannels();
    void btnSearch_Clicked();
    void btnBack_Clicked();
    void txtChannelName_EditingChange();
    void didSelectedSegmentItemWithItem(const PlaylistItem& item) override;
    bool textFieldShouldReturn(kit::TextField&) override;
    bool textFieldShouldChangeCharacters(kit::TextField&, size_t start, size_t length, const std::string& replacement) override;
    bool textFieldShouldClear(kit::TextField&) override;
    // The current segment's type; empty without one.
    std::string segmentType() const;

    // Table.
    int numberOfRows(kit::TableView&, int section) override;
    std::optional<double> heightForRow(kit::TableView&, kit::IndexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, kit::IndexPath) override;
    void didSelectRow(kit::TableView&, kit::IndexPath) override;
    void scrollViewDidScroll(kit::ScrollView&) override;
    void playSound(const RadioItem& item, int index);
    // A radio row: the screen's height over 9 on a notched device, else over 8.
    static double radioRowHeight();

private:
    DelayedBlocks m_delays; // work delayed for later, dropped with this object
    LoadingCover m_cover; // the loading cover of a keyword's video search
    // The latest video search: its page and detail requests, and its number.
    kit::RequestToken m_videoRequest;
    kit::RequestToken m_detailRequest;
    unsigned m_videoSearch = 0;
    YoutubeModel& client();
    void showTable(bool shown);
    void reloadTable();
    void applyTrendingVideos(std::vector<VideoItem> videos);
};
