/*
 * Searches sounds, radio channels or videos from one field and lists them in a table that this
 * screen feeds itself. The current segment's type picks which of soundItems, radioItems and
 * videosArray the table methods read, so each list survives while another is shown. The search
 * button, the return key and a segment choice meet in performSearch, while typing searches sounds
 * and channels directly. Those two answer at once; videos arrive in callbacks, where a search
 * number tells current answers from outdated ones. In viewDidLoad the table must be wired before
 * setupSegment, because selecting the first segment already starts a search.
 */
#include "Home/SearchViewController.h"

#include "Audio/AudioPlayer.h"
#include "Audio/AudioShell.h"
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Core/Utils.h"
#include "Home/SearchSoundRows.h"
#include "Home/VideoViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundModel.h"
#include "Sounds/SoundViewCell.h"
#include "Video/VideoPlayer.h"
#include "Video/YoutubeModel.h"
#include "Views/AppFont.h"
#include "Views/IconGlyph.h"
#include "Views/NibParts.h"
#include "kit/base/TextUnits.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/playback/AudioSession.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"

#include <algorithm>

namespace {

constexpr double searchBarHeight = 44;
// Characters the field must already hold before typing searches.
constexpr size_t soundQueryMinimum = 3;
// The count is taken before the edit, so in an empty field the first character only clears the
// list and the second one searches with both.
constexpr size_t radioQueryMinimum = 1;

} // namespace

void SearchViewController::registerScene()
{
    VideoViewCell::registerNib();
    registerRadioCellNibs();
    // The video search screen registers the same cell nib under the same check, so whichever
    // screen is registered first provides it.
    if (!kit::Nib::has(SoundViewCell::nibName))
        kit::Nib::registerView(SoundViewCell::nibName, &SoundViewCell::loadNib);
    kit::Storyboard::registerClass<SearchViewController>(storyboardName, identifier);
}

// When no segment list can be had, segmentItems is empty and no search type is ever set by
// setupSegment.
SearchViewController::SearchViewController()
    : cellSoundHeight(isIPad() ? 75 : 50)
    , segmentItems(sectionItemsOrFallback(CMSConfig::settings().searchSegmentItems, "searchSegmentItems").value_or(PlaylistItems {}))
{
}

// A client assigned before the first call is kept; otherwise the shared one is taken and stored.
YoutubeModel& SearchViewController::client()
{
    if (!videoClient)
        videoClient = YoutubeModel::shared();
    return *videoClient;
}

// Empty without a segment. An empty type does not stand for video here: it matches no search and
// gives a table without rows.
std::string SearchViewController::segmentType() const { return currentSegmentItem ? currentSegmentItem->type : std::string(); }

void SearchViewController::reloadTable()
{
    if (tableDataView)
        tableDataView->reloadData();
}

// Keeps the table and the no-result message opposite, so exactly one of them is visible. Both
// views must exist, so it can be called only after loadView.
void SearchViewController::showTable(bool shown)
{
    tableDataView->setHidden(!shown);
    hideView->setHidden(shown);
    if (!shown)
        hideView->layer().cornerRadius = 5;
}

void SearchViewController::loadView()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    btnBack = makeGlyphButton("chevron-left", 20, barContentColor());
    btnSearch = std::make_shared<kit::Button>(kit::Rect { 0, 0, 60, 34 });
    btnSearch->setTitle("Search");
    btnSearch->titleLabel()->setFont(appFont("-Semibold", 14));
    btnSearch->setBackgroundColor(CMSConfig::settings().themeStyle.highlightColor);
    txtChannelName = std::make_shared<kit::TextField>(kit::Rect { 0, 0, 200, 34 });
    txtChannelName->setBackgroundColor(kit::Color::white());
    txtChannelName->textColor = kit::Color::black();
    txtChannelName->placeholder = "Search";
    txtChannelName->placeholderColor = kit::Color::gray();
    txtChannelName->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    txtChannelName->returnKeyType = kit::ReturnKeyType::Search;
    // An empty 10 point view on the left serves as padding, keeping the text off the rounded edge.
    txtChannelName->setLeftView(std::make_shared<kit::View>(kit::Rect { 0, 0, 10, 34 }));
    txtChannelName->leftViewMode = kit::TextFieldViewMode::Always;
    txtChannelName->layer().cornerRadius = 5;
    txtChannelName->setClipsToBounds(true);
    segmentContainerView = std::make_shared<kit::View>();
    segmentContainerView->setClipsToBounds(true);
    tableDataView = std::make_shared<kit::TableView>(root->bounds(), kit::TableView::Style::Plain);
    hideView = std::make_shared<kit::View>();
    hideView->setClipsToBounds(true);
    auto message = makeLabel(appFont("-Regular", 15), kit::TextAlignment::Center);
    message->setText("No result found. Please try another keyword.");
    message->setNumberOfLines(2);
    message->setTextColor(barContentColor());
    message->setFrame({ 10, 10, 280, 60 });
    message->setAutoresizingMask(kit::Autoresizing::FlexibleWidth);
    hideView->addSubview(message);
    // Later entries lie on top: the message covers the table, and the segment bar and the header
    // controls lie above both.
    for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>> { tableDataView, hideView, segmentContainerView, btnBack,
             txtChannelName, btnSearch })
        root->addSubview(view);
    setView(root);
    btnBack->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SearchViewController& self, kit::Control&) { self.btnBack_Clicked(); }));
    btnSearch->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SearchViewController& self, kit::Control&) { self.btnSearch_Clicked(); }));
    // This event follows an edit, while textFieldShouldChangeCharacters is asked before it. The
    // actions are bound weakly because the screen owns the controls that hold them.
    txtChannelName->addAction(kit::ControlEvent::EditingChanged,
        kit::weakBind(*this, [](SearchViewController& self, kit::Control&) { self.txtChannelName_EditingChange(); }));
}

// With a 44 point status bar and a width of 414, the field runs from 48 to 338 and the button from
// 346 to 406. The segment container starts at 88, and at a height of 50 the list starts at 138,
// with the 300 point wide message box centred at x = 57.
void SearchViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = statusBarHeight();
    btnBack->setFrame({ 0, top, 44, 44 });
    btnSearch->setFrame({ bounds.width() - 68, top + 5, 60, 34 });
    txtChannelName->setFrame({ 48, top + 5, bounds.width() - 124, 34 });
    segmentContainerView->setFrame({ 0, top + searchBarHeight, bounds.width(), heightSegmentConstrait });
    // The bar is made in viewDidLoad, so a layout pass before that finds none.
    if (segment)
        segment->setFrame({ 0, 0, bounds.width(), MenuSegmentView::height });
    const double listTop = top + searchBarHeight + heightSegmentConstrait;
    tableDataView->setFrame({ 0, listTop, bounds.width(), std::max(0.0, bounds.height() - listTop) });
    hideView->setFrame({ (bounds.width() - 300) / 2, listTop + 20, 300, 80 });
}

void SearchViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    tableDataView->setBackgroundColor(theme.bgColor);
    // shared_from_this works only once a shared_ptr owns the screen, which rules out the
    // constructor. The table and the field get weak pointers, as the screen owns them.
    auto self = std::static_pointer_cast<SearchViewController>(shared_from_this());
    tableDataView->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    tableDataView->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    tableDataView->separatorStyle = kit::TableView::SeparatorStyle::None;
    txtChannelName->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(self));
    registerCells();
    txtChannelName->becomeFirstResponder();
    btnSearch->layer().cornerRadius = 5;
    // Comes before setupSegment, whose first search may switch to the message; the other way round
    // this call would hide it again.
    showTable(true);
    setupSegment();
    setupAudioSession();
}

// The identifiers must match those cellForRow dequeues, one for each segment type.
void SearchViewController::registerCells()
{
    tableDataView->registerNib(RadioTableViewCell::nibName, cellID);
    tableDataView->registerNib(SoundViewCell::nibName, cellSoundID);
    tableDataView->registerNib(VideoViewCell::nibName, videoCellID);
    view()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
}

void SearchViewController::setupSegment()
{
    segment = std::make_shared<MenuSegmentView>();
    segment->setSegmentItems(segmentItems);
    if (!segmentItems.empty())
        currentSegmentItem = segmentItems.front();
    // Set before the selection below, or the report of the first segment would reach nobody and
    // its search would not run.
    segment->setDelegate(std::weak_ptr<MenuSegmentViewDelegate>(std::static_pointer_cast<SearchViewController>(shared_from_this())));
    // A fresh bar has nothing selected, so this reports the first segment,
    // which runs its empty-keyword search.
    if (segment->menuItems && !segmentItems.empty())
        segment->menuItems->setSelectedSegmentIndex(0);
    // With one segment or none the bar is not added. The container's frame is computed from
    // heightSegmentConstrait, so the new height shows only after another layout pass.
    if (segmentItems.size() > 1) {
        segmentContainerView->addSubview(segment);
    } else {
        heightSegmentConstrait = 0;
        view()->setNeedsLayout();
    }
}

// Each step depends on the one before: when the category or the activation is refused, the screen
// does not ask for remote control events. Searching works without them.
void SearchViewController::setupAudioSession()
{
    auto& session = kit::AudioSession::shared();
    if (!session.setCategory(kit::AudioSession::Category::Playback, kit::AudioSession::Mode::Default, 0))
        return;
    if (!session.setActive(true))
        return;
    kit::Application::shared().beginReceivingRemoteControlEvents();
    // The screen refuses, so the keyword field keeps the keyboard.
    becomeFirstResponder();
}

void SearchViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Repeated on each appearance, because both the bar and the stack may have changed while
    // another screen was on top.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        // A tab's root has nothing to go back to; the tab's menu button sits there.
        const auto& stack = navigation->viewControllers();
        btnBack->setHidden(!stack.empty() && stack.front().get() == this);
    }
    auto& shell = ShellOperations::shared();
    shell.interstitialGate();
    shell.bannerHidden(!CMSConfig::settings().admob.isEnableBanner);
}

// Shared by the button, the return key and the segment choice. With text, the keyword is stored in
// currentKeyword and searched by type. With an empty field, video falls back to the trending list
// and radio redraws the channels it already holds.
void SearchViewController::performSearch()
{
    const std::string text = txtChannelName->text();
    if (!text.empty()) {
        currentKeyword = text;
        searchByType(currentKeyword);
        return;
    }
    const auto type = segmentType();
    if (type == "video")
        searchVideos(std::string());
    else if (type == "radio")
        reloadTable();
}

void SearchViewController::searchByType(const std::string& keyword)
{
    const auto type = segmentType();
    if (type == "sound") {
        searchSounds(keyword);
    } else if (type == "video") {
        searchVideos(keyword);
    } else if (type == "radio" && !txtChannelName->text().empty()) {
        // The radio branch reads the field and not the keyword passed in; performSearch has just
        // taken the keyword from that field, so the two agree. A search that fails counts as one
        // that found no channels.
        txtChannelName->resignFirstResponder();
        didSearchRadioChannels(RadioModel::searchChannels(txtChannelName->text()).value_or(std::vector<RadioItem> {}));
    }
}

// Works in two steps: the first request brings the videos and their ids, and loadVideoDetail then
// completes them before they are listed. Each step keeps its token in a member of its own, so the
// next search can cancel whichever one is running.
void SearchViewController::searchVideos(const std::string& keyword)
{
    // A new search ends the one before: its requests are cancelled, and an
    // answer that still comes (the trending call has no token) finds a newer
    // search number and is dropped, so typing fast never shows older rows last.
    m_videoRequest.cancel();
    m_detailRequest.cancel();
    // The callbacks below capture this number by value. If search 4 answers after search 5 has
    // started, it compares 4 with 5 and returns without touching the list.
    const unsigned search = ++m_videoSearch;
    if (keyword.empty()) {
        client().requestTrendingVideos(trendingPageSize, std::string(),
            kit::weakBind(*this, [search](SearchViewController& self, std::vector<VideoItem> videos, std::string ids, std::string) {
                if (search != self.m_videoSearch)
                    return;
                // Nothing to load details for: videosArray keeps the previous list, which is only
                // redrawn.
                if (videos.empty()) {
                    self.reloadTable();
                    return;
                }
                // The inner callback does not compare search numbers, so an outdated detail load
                // is stopped only through this token. Dropping the assignment would let old
                // details replace newer rows.
                self.m_detailRequest = self.client().loadVideoDetail(std::move(videos), ids,
                    kit::weakBind(self, [](SearchViewController& screen, std::vector<VideoItem> detailed) {
                        screen.applyTrendingVideos(std::move(detailed));
                    }));
            }));
        return;
    }
    // Shown for keyword searches only, not for the trending list. The timer hides it
    // overlaySeconds after the search starts, whether or not an answer has come.
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    m_delays.add(Utils::delay(overlaySeconds, kit::weakBind(*this, [](SearchViewController& self) { self.m_cover.hide(); })));
    // The client percent-encodes what it sends: it gets the keyword as typed.
    m_videoRequest = client().requestSearchVideos(keyword, std::string(), orderBy,
        kit::weakBind(*this, [search](SearchViewController& self, std::vector<VideoItem> videos, std::string ids, std::string) {
            if (search != self.m_videoSearch)
                return;
            if (videos.empty()) {
                self.reloadTable();
                return;
            }
            self.m_detailRequest = self.client().loadVideoDetail(std::move(videos), ids,
                kit::weakBind(self, [](SearchViewController& screen, std::vector<VideoItem> detailed) {
                    // An empty detail answer leaves the old rows in place. Unlike the trending
                    // list, these videos are not filtered by priority.
                    if (!detailed.empty())
                        screen.videosArray = std::move(detailed);
                    screen.reloadTable();
                }));
        }));
}

// The trending list replaces what was listed: asking for it again shows it
// once, not a second copy under the first.
void SearchViewController::applyTrendingVideos(std::vector<VideoItem> videos)
{
    // Only videos with a priority above 0 are kept, in the order they came: priorities 2, 0, 1
    // give two rows. The parameter is this method's own copy, so its items can be moved out.
    videosArray.clear();
    for (auto& video : videos)
        if (video.priority > 0)
            videosArray.push_back(std::move(video));
    reloadTable();
}

// Tells a failed search from an empty one. A failure changes nothing but the keyboard, no hits
// bring up the message, and hits replace the list and bring the table back.
void SearchViewController::searchSounds(const std::string& keyword)
{
    txtChannelName->resignFirstResponder();
    auto found = SoundModel::searchSoundFile("sounditems", keyword);
    if (!found)
        return;
    if (found->empty()) {
        showTable(false);
    } else {
        showTable(true);
        soundItems = std::move(*found);
        tableDataView->separatorStyle = kit::TableView::SeparatorStyle::SingleLine;
    }
    reloadTable();
}

void SearchViewController::didSearchRadioChannels(std::vector<RadioItem> channels)
{
    // Replaced even when empty, so the channels of the previous search do not return once the
    // table is shown again.
    radioItems = std::move(channels);
    showTable(!radioItems.empty());
    reloadTable();
}

// Used when the field is cleared under radio. The list is built and sorted apart and then moved in
// whole, so radioItems goes from one complete list to the next.
void SearchViewController::loadDefaultRadioChannels()
{
    std::vector<RadioItem> channels;
    for (const auto& record : RadioModel::popMusicChannelsJSON())
        channels.push_back(RadioModel::parseRadioItem(record));
    // Highest priority first. The sort is stable, so channels of equal priority keep the order of
    // their records: for 1, 3, 3 both 3s come first, in their given order, and then the 1.
    std::stable_sort(channels.begin(), channels.end(), [](const RadioItem& a, const RadioItem& b) { return a.priority > b.priority; });
    radioItems = std::move(channels);
    reloadTable();
}

void SearchViewController::btnSearch_Clicked() { performSearch(); }

void SearchViewController::btnBack_Clicked()
{
    if (auto navigation = navigationController())
        navigation->pop(true);
}

// The no-result message belonged to the keyword before the edit, so an edit brings the table back.
void SearchViewController::txtChannelName_EditingChange() { showTable(true); }

// Shows the table first, so a message left by the previous segment goes away; the search that
// follows may raise it again. Text in the field is searched under the new type.
void SearchViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    currentSegmentItem = item;
    showTable(true);
    performSearch();
}

bool SearchViewController::textFieldShouldReturn(kit::TextField& field)
{
    field.resignFirstResponder();
    performSearch();
    return true;
}

// Searches sounds and radio channels while typing; videos wait for a submit. It is asked before
// the field changes, so the new text has to be worked out here, and returning true on each path
// lets the edit go ahead.
bool SearchViewController::textFieldShouldChangeCharacters(kit::TextField& field, size_t start, size_t length,
    const std::string& replacement)
{
    // How much the field holds now decides; the query is the text after the edit.
    const size_t held = kit::characterCount(field.text());
    std::string query = field.text();
    // std::string::replace throws when start is past the end, so start is brought back into the
    // text first and the length is then cut to what remains.
    start = std::min(start, query.size());
    query.replace(start, std::min(length, query.size() - start), replacement);
    const auto type = segmentType();
    if (type == "sound") {
        // Counted in characters, not bytes, and before the edit. Typing "i" after "ra" finds 2
        // held and clears the list; typing "n" after "rai" finds 3 and searches for "rain".
        if (held < soundQueryMinimum) {
            soundItems.clear();
            reloadTable();
            return true;
        }
        auto found = SoundModel::searchSoundFile("sounditems", query);
        if (!found)
            return true;
        // While typing, a search without hits keeps the earlier rows and raises no message; only a
        // submitted sound search does that.
        if (!found->empty()) {
            showTable(true);
            soundItems = std::move(*found);
            tableDataView->separatorStyle = kit::TableView::SeparatorStyle::SingleLine;
        }
        reloadTable();
    } else if (type == "radio") {
        if (held < radioQueryMinimum) {
            radioItems.clear();
            reloadTable();
            return true;
        }
        didSearchRadioChannels(RadioModel::searchChannels(query).value_or(std::vector<RadioItem> {}));
    }
    return true;
}

// Asked before the field is emptied, so neither branch relies on its text. Sounds go back to an
// empty list, radio to the default channels, and listed videos stay.
bool SearchViewController::textFieldShouldClear(kit::TextField&)
{
    const auto type = segmentType();
    if (type == "sound") {
        soundItems.clear();
        reloadTable();
    } else if (type == "radio") {
        loadDefaultRadioChannels();
    }
    return true;
}

// The search screen's result table by segment type, its taps, the keyboard
// leaving near the end of the list, and the remote controls.
namespace {

// The table counts rows in int while the lists use size_t; the cast makes the narrowing explicit.
int rowCountOf(size_t size) { return static_cast<int>(size); }

} // namespace

// Sized so that 8 rows fill the screen, or 9 on a device with a notch: a height of 667 gives about
// 83 points a row, and 812 with a notch about 90.
double SearchViewController::radioRowHeight() { return screenBounds().height() / (isNotchDevice() ? 9 : 8); }

// Must follow the same type-to-list mapping as cellForRow and didSelectRow, or the table would ask
// for rows the list does not have.
int SearchViewController::numberOfRows(kit::TableView&, int)
{
    const auto type = segmentType();
    if (type == "sound")
        return rowCountOf(soundItems.size());
    if (type == "radio")
        return rowCountOf(radioItems.size());
    if (type == "video")
        return rowCountOf(videosArray.size());
    return 0;
}

std::optional<double> SearchViewController::heightForRow(kit::TableView&, kit::IndexPath)
{
    const auto type = segmentType();
    if (type == "sound")
        return cellSoundHeight;
    if (type == "radio")
        return radioRowHeight();
    if (type == "video")
        return videoRowHeight();
    return std::nullopt;
}

std::shared_ptr<kit::TableViewCell> SearchViewController::cellForRow(kit::TableView& table, kit::IndexPath path)
{
    const auto type = segmentType();
    // A negative row becomes 0, since casting it directly to size_t would give a huge index. The
    // size checks below then leave a cell unconfigured when the list is shorter than the table
    // expects.
    const auto row = static_cast<size_t>(std::max(0, path.row));
    std::shared_ptr<kit::TableViewCell> cell;
    if (type == "sound") {
        cell = table.dequeueReusableCell(cellSoundID, path);
        if (auto sound = std::dynamic_pointer_cast<SoundViewCell>(cell); sound && row < soundItems.size())
            configureSearchSoundRow(*sound, soundItems[row]);
    } else if (type == "radio") {
        cell = table.dequeueReusableCell(cellID, path);
        if (auto radio = std::dynamic_pointer_cast<RadioTableViewCell>(cell); radio && row < radioItems.size()) {
            radio->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            radio->configure(radioItems[row]);
        }
    } else if (type == "video") {
        cell = table.dequeueReusableCell(videoCellID, path);
        if (auto video = std::dynamic_pointer_cast<VideoViewCell>(cell); video && row < videosArray.size()) {
            video->selectionStyle = kit::TableViewCell::SelectionStyle::None;
            video->configure(videosArray[row]);
        }
    }
    // The table gets a plain cell when the type is unknown or nothing could be dequeued, so the
    // result is not null.
    return cell ? cell : std::make_shared<kit::TableViewCell>();
}

void SearchViewController::didSelectRow(kit::TableView&, kit::IndexPath path)
{
    const auto type = segmentType();
    // Has to come before the cast, which would turn -1 into a very large index.
    if (path.row < 0)
        return;
    const auto row = static_cast<size_t>(path.row);
    if (type == "sound" && row < soundItems.size()) {
        // A copy, because playSound works with the whole of soundItems as well, and a reference
        // into that list would dangle if it were replaced meanwhile.
        const RadioItem item = soundItems[row];
        playSound(item, path.row);
        AnaEvent::logEvent("search-open-sound");
    } else if (type == "radio" && row < radioItems.size()) {
        AudioShell::shared().presentRadio(radioItems[row], radioItems, path.row);
        AnaEvent::logEvent("search-open-radio");
    } else if (type == "video" && row < videosArray.size()) {
        VideoPlayer::shared()->playInSystemPlayer(videosArray[row]);
        AnaEvent::logEvent("search-open-video");
    }
}

void SearchViewController::playSound(const RadioItem& item, int index)
{
    // Reloading afterwards runs configureSearchSoundRow again for the visible rows, so they are
    // set up after the tap has taken effect.
    playSearchSound(item, soundItems, index);
    reloadTable();
}

// Puts the keyboard away near the end of the list. With content 2000 high, a table of 600 and a
// keyboardDistance of 100, this starts at offset 1300. For a list shorter than the table the limit
// can be negative, so scrolling at the top is enough.
void SearchViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (scrollView.contentOffset().y >= scrollView.contentSize().height - scrollView.frame().height() - keyboardDistance)
        txtChannelName->resignFirstResponder();
}

void SearchViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    if (event.type != kit::RemoteControlEvent::RemoteControl)
        return;
    auto player = VideoPlayer::shared();
    // Read once, so the whole event goes to one player: play and pause reach the video while its
    // player is active and the audio player otherwise. Next track acts only on an active video.
    const bool video = player->isVideoPlayerActive();
    switch (event.subtype) {
    case kit::RemoteControlEvent::Play:
        if (video)
            player->resumeVideo();
        else
            AudioPlayer::shared().play();
        break;
    case kit::RemoteControlEvent::Pause:
        if (video)
            player->pauseVideo();
        else
            AudioPlayer::shared().pause();
        break;
    case kit::RemoteControlEvent::NextTrack:
        if (video)
            player->playNextVideo();
        break;
    default:
        break;
    }
}
