/*
 * Turns one text field into several kinds of search, chosen by the type of the current segment,
 * with an empty type treated as video. Typing, the return key, the search button and a segment tap
 * end in calls on m_results or m_keywords, which report back through the delegate methods at the
 * end of the code, where most reports reload the table. The rows come from m_table, which is built
 * on those same two parts and asks this screen for the segment type and sound categories. Views
 * are made in loadView, wired in setupViews and filled in loadInitialData, and that order matters:
 * the first load branches on the segment that setupViews has chosen.
 */
#include "Home/SearchVideoViewController.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Core/SectionItems.h"
#include "Core/ShellOperations.h"
#include "Home/HomeRemoteControl.h"
#include "Home/PlaylistViewCell.h"
#include "Home/SearchResultTable.h"
#include "Home/SoundSearchHintViewCell.h"
#include "Home/VideoViewCell.h"
#include "Radio/RadioChannelCells.h"
#include "Sounds/SoundModel.h"
#include "Sounds/SoundViewCell.h"
#include "Video/VideoPlayer.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "Views/IconGlyph.h"
#include "kit/base/WeakBind.h"
#include "kit/draw/IconFont.h"
#include "kit/net/CharacterSet.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace {

// The bar's contents are placed to fill this height: a button takes 2 + 40 + 2 points and the
// field 5 + 34 + 5. A new value needs new offsets in viewDidLayoutSubviews.
constexpr double videoSearchBarHeight = 44;

} // namespace

void SearchVideoViewController::registerScene()
{
    // The guard leaves a controller already registered under this name in place, so a repeated
    // call does not replace it.
    if (!kit::Nib::has(nibName))
        kit::Nib::registerController(nibName, [] { return std::make_shared<SearchVideoViewController>(); });
    kit::Storyboard::registerScene("Main", nibName, [] {
        auto screen = std::make_shared<SearchVideoViewController>();
        // Must be set before the view loads, because loadView copies it to the button. A screen
        // made by the nib factory above keeps the default 0 and so pops on back.
        screen->backButtonTag = tabRootTag;
        return screen;
    });
    SoundSearchHintViewCell::registerNib();
    PlaylistViewCell::registerNib();
    VideoViewCell::registerNib();
    registerRadioCellNibs();
    if (!kit::Nib::has(SoundViewCell::nibName))
        kit::Nib::registerView(SoundViewCell::nibName, &SoundViewCell::loadNib);
}

// Members are built in the order the class declares them, not in the order written here. m_table
// comes last there because it takes m_results, m_keywords, m_folding and the cell settings;
// declared earlier, it would receive members that do not exist yet.
SearchVideoViewController::SearchVideoViewController()
    : isEnableShowMore(CMSConfig::settings().isEnableAddToPlaylist)
    , cellSoundHeight(isIPad() ? 75 : 50)
    , m_segmentItems(sectionItemsOrFallback(CMSConfig::settings().searchSegmentItems, "searchSegmentItems").value_or(PlaylistItems {}))
    , m_table(std::make_shared<SearchResultTable>(m_results, m_keywords, m_folding,
          SearchResultTable::Rows { videoResultViewCellId, searchHintViewCellId, playlistViewCellId, radioViewCellId,
              cellSoundID, cellCateSoundID, isEnableShowMore, cellSoundHeight }))
{
}

std::string SearchVideoViewController::encodeKeyword(const std::string& keyword)
{
    return SearchVideoResults::encodeKeyword(keyword);
}

// Falls back to the shared model on first use only, so a client assigned before that call stays in
// place. setupViews relies on this call to fill videoClient.
YoutubeModel& SearchVideoViewController::client()
{
    if (!videoClient)
        videoClient = YoutubeModel::shared();
    return *videoClient;
}

YoutubeAPIModel& SearchVideoViewController::pages()
{
    if (!pageClient)
        pageClient = YoutubeAPIModel::shared();
    return *pageClient;
}

// Without a navigation controller the request is dropped and nothing is shown.
void SearchVideoViewController::openScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    if (auto navigation = navigationController())
        navigation->push(screen, true);
}

// The table exists only once loadView has run; a report that comes earlier is ignored, as the
// table will read the current data when it first loads.
void SearchVideoViewController::reloadTable()
{
    if (tblSearch)
        tblSearch->reloadData();
}

std::string SearchVideoViewController::segmentType() const { return m_currentSegmentItem ? m_currentSegmentItem->type : std::string(); }

// The keyword checked is the one m_results holds, not the field's text. Typing under video sends
// non-empty text to m_keywords alone, so the two can differ until a search is started.
bool SearchVideoViewController::isShowingHints() const
{
    const auto type = segmentType();
    return (type.empty() || type == "video") && CMSConfig::settings().isEnableSearchHint && m_results->currentKeyword().empty();
}

void SearchVideoViewController::loadView()
{
    const auto bounds = screenBounds();
    auto root = std::make_shared<kit::View>(kit::Rect { 0, 0, bounds.width(), bounds.height() });
    headerView = std::make_shared<kit::View>();
    btnBack = std::make_shared<kit::Button>(kit::Rect { 0, 0, 40, 40 });
    // Copied once: a later change of backButtonTag does not reach the button, and it is the
    // button's tag that backOrClear and viewDidAppear read.
    btnBack->setTag(backButtonTag);
    btnBack->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 20));
    btnBack->setTitle(iconGlyph("chevron-left").value_or(""));
    btnSearch = std::make_shared<kit::Button>(kit::Rect { 0, 0, 40, 40 });
    btnSearch->titleLabel()->setFont(kit::IconFont::uiFont(kit::IconStyle::Solid, 20));
    btnSearch->setTitle(iconGlyph("search").value_or(""));
    txtSearch = std::make_shared<kit::TextField>(kit::Rect { 0, 0, 200, 34 });
    txtSearch->setBackgroundColor(kit::Color::white());
    txtSearch->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    txtSearch->returnKeyType = kit::ReturnKeyType::Search;
    headerView->addSubview(btnBack);
    headerView->addSubview(txtSearch);
    headerView->addSubview(btnSearch);
    segmentContainerView = std::make_shared<kit::View>();
    // The container takes the folding height while the bar inside keeps its full height. Without
    // clipping, a partly folded bar would draw over the table.
    segmentContainerView->setClipsToBounds(true);
    tblSearch = std::make_shared<kit::TableView>(root->bounds(), kit::TableView::Style::Plain);
    loadingBottom = std::make_shared<kit::ActivityIndicatorView>();
    loadingBottom->setHidden(true);
    // Later subviews lie on top, so the header covers the segment container, which covers the
    // table, and the spinner at the bottom stays visible above the rows.
    root->addSubview(tblSearch);
    root->addSubview(segmentContainerView);
    root->addSubview(headerView);
    root->addSubview(loadingBottom);
    setView(root);
    m_folding.attach(segmentContainerView, root);
    // The screen owns the button and the button owns its action, so a strong reference back to the
    // screen would keep all three alive.
    btnBack->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SearchVideoViewController& screen, kit::Control&) { screen.backOrClear(); }));
    btnSearch->addAction(kit::ControlEvent::TouchUpInside,
        kit::weakBind(*this, [](SearchVideoViewController& screen, kit::Control&) { screen.btnSearch_Clicked(); }));
}

// Stacks header, segment container and table from the top down. With a 20 point status bar, a 375
// x 667 view and a folding height of 50, the header ends at 64, the container at 114, and the
// table gets the remaining 553. The field runs from x = 48 to 327 and the search button starts at
// 331.
void SearchVideoViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const double top = statusBarHeight();
    headerView->setFrame({ 0, 0, bounds.width(), top + videoSearchBarHeight });
    btnBack->setFrame({ 4, top + 2, 40, 40 });
    btnSearch->setFrame({ bounds.width() - 44, top + 2, 40, 40 });
    txtSearch->setFrame({ 48, top + 5, bounds.width() - 96, 34 });
    segmentContainerView->setFrame({ 0, top + videoSearchBarHeight, bounds.width(), m_folding.height() });
    // The bar is made in setupSegmentView, and not at all without segments, so a layout pass may
    // find none.
    if (segmentView)
        segmentView->setFrame({ 0, 0, bounds.width(), MenuSegmentView::height });
    const double tableTop = top + videoSearchBarHeight + m_folding.height();
    // Clamped because a view shorter than the header and bar would otherwise give the table a
    // negative height.
    tblSearch->setFrame({ 0, tableTop, bounds.width(), std::max(0.0, bounds.height() - tableTop) });
    loadingBottom->setFrame({ (bounds.width() - 20) / 2, bounds.height() - 30, 20, 20 });
}

void SearchVideoViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setupViews();
    loadInitialData();
}

void SearchVideoViewController::setupViews()
{
    const auto& theme = CMSConfig::settings().themeStyle;
    view()->setBackgroundColor(theme.bgColorNavigationBar);
    headerView->setBackgroundColor(kit::Color::clear());
    tblSearch->setBackgroundColor(theme.bgColor);
    txtSearch->textColor = kit::Color::black();
    // Needs a shared_ptr that already owns the screen, so this wiring cannot move to the
    // constructor. The delegates are handed over as weak pointers because the screen owns these
    // parts, and strong ones would form a cycle.
    auto self = std::static_pointer_cast<SearchVideoViewController>(shared_from_this());
    tblSearch->setDataSource(std::weak_ptr<kit::TableViewDataSource>(m_table));
    tblSearch->setDelegate(std::weak_ptr<kit::TableViewDelegate>(m_table));
    txtSearch->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(self));
    m_results->delegate = std::weak_ptr<SearchVideoResultsDelegate>(self);
    // Both calls are made for their side effect: they fill videoClient and pageClient, which would
    // otherwise reach attach as null when nobody had set them.
    client();
    pages();
    m_results->attach(videoClient, pageClient, view());
    m_keywords->delegate = std::weak_ptr<SearchKeywordListDelegate>(self);
    m_table->delegate = std::weak_ptr<SearchResultTableDelegate>(self);
    txtSearch->setLeftView(std::make_shared<kit::View>(kit::Rect { 0, 0, 15, txtSearch->frame().height() }));
    txtSearch->leftViewMode = kit::TextFieldViewMode::Always;
    // The field still has its 34 point height from loadView here, giving a radius of 17. Layout
    // keeps that height, so the ends stay round.
    txtSearch->layer().cornerRadius = txtSearch->frame().height() / 2;
    txtSearch->setClipsToBounds(true);

    tblSearch->registerClass<kit::TableViewCell>(searchHintViewCellId);
    tblSearch->registerNib(VideoViewCell::nibName, videoResultViewCellId);
    // Playlist, radio and sound cells are registered only when a segment of that type exists. Hint
    // and video cells are registered above in any case, since a screen without segments searches
    // videos.
    for (const auto& segment : m_segmentItems) {
        if (segment.type == "playlist") {
            tblSearch->registerNib(PlaylistViewCell::nibName, playlistViewCellId);
        } else if (segment.type == "radio") {
            tblSearch->registerNib(RadioTableViewCell::nibName, radioViewCellId);
        } else if (segment.type == "sound") {
            tblSearch->registerNib(SoundSearchHintViewCell::nibName, cellCateSoundID);
            tblSearch->registerNib(SoundViewCell::nibName, cellSoundID);
        }
    }
    tblSearch->separatorStyle = kit::TableView::SeparatorStyle::None;
    // Must come before updatePlaceholder, which reads the type of the segment selected here.
    setupSegmentView();
    updatePlaceholder();
}

void SearchVideoViewController::updatePlaceholder()
{
    const auto type = segmentType();
    txtSearch->placeholder = type == "playlist" ? "Search youtube playlist"
        : type == "radio"                      ? "Search radio channels"
        : type == "sound"                      ? "Search sound effects"
                                               : "Search youtube video";
    txtSearch->placeholderColor = kit::Color::gray();
}

// Without segments m_currentSegmentItem stays empty, and the screen then behaves as a plain video
// search.
void SearchVideoViewController::setupSegmentView()
{
    if (!segmentContainerView || m_segmentItems.empty())
        return;
    segmentView = std::make_shared<MenuSegmentView>();
    segmentView->setSegmentItems(m_segmentItems);
    // The bar holds its delegate weakly: the screen itself, which outlives it.
    segmentView->setDelegate(std::weak_ptr<MenuSegmentViewDelegate>(std::static_pointer_cast<SearchVideoViewController>(shared_from_this())));
    if (segmentView->menuItems)
        segmentView->menuItems->setSelectedSegmentIndex(0);
    // Set directly as well, so the first segment is current even when the bar has no menuItems to
    // select in.
    m_currentSegmentItem = m_segmentItems.front();
    // A single segment leaves nothing to choose: the bar is not added and takes no height, yet
    // that segment's type still decides what is searched.
    if (m_segmentItems.size() > 1) {
        m_folding.setHeight(maxHeaderHeight);
        segmentContainerView->addSubview(segmentView);
    } else {
        m_folding.setHeight(0);
    }
}

void SearchVideoViewController::loadInitialData()
{
    const auto type = segmentType();
    if (type.empty() || type == "video") {
        loadHintsAndKeyword();
    } else if (type == "sound") {
        // A failed load leaves the present categories alone and skips the reload.
        if (auto categories = SoundModel::loadAllCategories("soundcategory")) {
            m_soundCategoryItems = std::move(*categories);
            reloadTable();
        }
    }
}

// Does not reload the table itself; didSelectedSegmentItemWithItem does so at its end.
void SearchVideoViewController::loadSoundCategories()
{
    if (auto categories = SoundModel::loadAllCategories("soundcategory"))
        m_soundCategoryItems = std::move(*categories);
}

// Runs at the start and again when the video segment is chosen with an empty field and no keywords
// listed. The keyword held by m_results is in percent-encoded form: "rock%20music" is put in the
// field and searched as "rock music".
void SearchVideoViewController::loadHintsAndKeyword()
{
    m_keywords->loadSearchHints(m_results->currentKeyword());
    const auto& current = m_results->currentKeyword();
    if (current.empty())
        return;
    // The keyword given by the opener, as typed.
    const std::string keyword = kit::percentDecode(current);
    txtSearch->setText(keyword);
    searchKeyword(keyword);
}

void SearchVideoViewController::searchKeyword(const std::string& keyword) { m_results->searchKeyword(keyword); }

// The field's text decides: with text the new segment searches for it, so a keyword carries over
// between segments, and without text the segment shows its default content. "jazz" under radio
// searches the channels for it, while an empty field lists them all. The submit methods also call
// this with the current segment to run a search.
void SearchVideoViewController::didSelectedSegmentItemWithItem(const PlaylistItem& item)
{
    // The submit methods pass *m_currentSegmentItem, so item may be this very object. The optional
    // then assigns to its existing value instead of rebuilding it, which keeps item valid;
    // PlaylistItem's copy assignment has to cope with assigning to itself.
    m_currentSegmentItem = item;
    const std::string keyword = txtSearch ? txtSearch->text() : std::string();
    const std::string& type = item.type;
    if (type == "video") {
        if (!keyword.empty()) {
            searchKeyword(keyword);
        } else {
            updatePlaceholder();
            // Keywords already listed are kept, so coming back to this segment does not load them
            // again.
            if (m_keywords->keywordArray().empty())
                loadHintsAndKeyword();
        }
    } else if (type == "playlist") {
        if (!keyword.empty()) {
            m_results->searchPlaylists(keyword);
        } else {
            updatePlaceholder();
            // A segment's note serves as its default query; without one, the bundled playlists are
            // shown.
            if (item.note && !item.note->empty())
                m_results->searchPlaylists(*item.note);
            else
                m_results->showBundledPlaylists();
        }
    } else if (type == "radio") {
        if (!keyword.empty()) {
            m_results->searchRadioChannels(keyword);
        } else {
            updatePlaceholder();
            m_results->loadAllRadioChannels();
        }
    } else if (type == "sound") {
        if (!keyword.empty()) {
            m_results->searchSounds(keyword);
        } else {
            updatePlaceholder();
            m_results->clearSounds();
            if (m_soundCategoryItems.empty())
                loadSoundCategories();
        }
    }
    // The rows depend on the segment type, so the table is redrawn at once; results that come
    // later reload it through searchResultsDidChange.
    reloadTable();
}

bool SearchVideoViewController::textFieldShouldChangeCharacters(kit::TextField& field, size_t start, size_t length,
    const std::string& replacement)
{
    // The keyword is the text as it will be after the edit.
    std::string keyword = field.text();
    // std::string::replace throws when start lies past the end. With "rock" in the field and start
    // 9, start becomes 4 and the length 0, so the replacement is appended.
    start = std::min(start, keyword.size());
    keyword.replace(start, std::min(length, keyword.size() - start), replacement);
    keywordDidChange(keyword);
    return true;
}

// Video text only asks for suggestions here, and the search waits until one is chosen or the field
// is submitted. Radio searches on each change. Playlist and sound text waits for a submit.
void SearchVideoViewController::keywordDidChange(const std::string& keyword)
{
    const auto type = segmentType();
    if (type.empty() || type == "video") {
        if (keyword.empty())
            searchKeyword(keyword);
        else
            m_keywords->requestSuggestions(keyword, client());
    } else if (type == "radio") {
        if (keyword.empty())
            m_results->loadAllRadioChannels();
        else
            m_results->searchRadioChannels(keyword);
    }
}

bool SearchVideoViewController::textFieldShouldReturn(kit::TextField& field)
{
    submitSearchField(field);
    return true;
}

// With a segment set, the search goes through didSelectedSegmentItemWithItem, which reads
// txtSearch and not the field passed in. An empty field is ignored and keeps the keyboard up.
void SearchVideoViewController::submitSearchField(kit::TextField& field)
{
    if (field.text().empty())
        return;
    field.resignFirstResponder();
    if (m_currentSegmentItem) {
        didSelectedSegmentItemWithItem(*m_currentSegmentItem);
        AnaEvent::logEvent("search-keyword");
    } else {
        searchKeyword(field.text());
    }
}

void SearchVideoViewController::btnSearch_Clicked()
{
    if (txtSearch->text().empty())
        return;
    // Unlike the return key, the button drops the old results first. This has to precede the
    // search, or it would discard whatever the search had already delivered.
    m_results->resetResults();
    txtSearch->resignFirstResponder();
    if (m_currentSegmentItem) {
        didSelectedSegmentItemWithItem(*m_currentSegmentItem);
        AnaEvent::logEvent("search-button-clicked");
    } else {
        searchKeyword(txtSearch->text());
    }
}

bool SearchVideoViewController::textFieldShouldClear(kit::TextField& field)
{
    // Emptied here, although returning true lets the field clear itself too, so that code run by
    // the calls below already finds no text.
    field.setText(std::string());
    m_results->clearKeyword();
    keywordDidChange(std::string());
    reloadTable();
    return true;
}

// A tag of 8 pops the screen, while 9 resets the search. The reset handles the empty keyword under
// the segment still selected, and only then goes back to the first segment.
void SearchVideoViewController::backOrClear()
{
    if (btnBack->tag() < tabRootTag) {
        if (auto navigation = navigationController())
            navigation->pop(true);
        AnaEvent::logEvent("search-back-clicked");
        return;
    }
    txtSearch->setText(std::string());
    m_results->clearKeyword();
    keywordDidChange(std::string());
    if (!m_segmentItems.empty()) {
        m_currentSegmentItem = m_segmentItems.front();
        if (segmentView && segmentView->menuItems)
            segmentView->menuItems->setSelectedSegmentIndex(0);
    }
    txtSearch->resignFirstResponder();
    reloadTable();
    AnaEvent::logEvent("search-clear-clicked");
}

void SearchVideoViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The screen draws its own header with a back button, so a navigation bar would be a second
    // one. It is hidden on each appearance because another screen on the same stack may have shown
    // it.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void SearchVideoViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // While the player is full screen, the banner and tab bar are left as they are and no screen
    // view is tracked.
    if (VideoPlayer::shared()->state() == stateOfVC::fullScreen)
        return;
    auto& shell = ShellOperations::shared();
    const auto& settings = CMSConfig::settings();
    shell.bannerHidden(!settings.admob.isEnableBanner);
    // Only a tab's root sets the tab bar; a pushed screen leaves it as it found it.
    if (btnBack->tag() == tabRootTag)
        shell.tabbarVisible(settings.isEnableShowTabbar);
    shell.trackScreen("search-video", "search-open");
}

void SearchVideoViewController::remoteControlReceived(const kit::RemoteControlEvent& event)
{
    handleRemoteControl(event, "search", RemoteControlTarget::VideoOnly);
}

// The parts' reports.

void SearchVideoViewController::searchResultsDidChange() { reloadTable(); }

void SearchVideoViewController::searchResultsDidClearKeyword()
{
    // The keyword list is filled before the reload, since with no keyword the table may switch to
    // showing it.
    m_keywords->showHistoryAndHints();
    reloadTable();
}

void SearchVideoViewController::searchResultsDidGiveUpKeyword() { m_keywords->loadSearchHints(m_results->currentKeyword()); }

void SearchVideoViewController::searchResultsDidReachEnd()
{
    if (txtSearch)
        txtSearch->resignFirstResponder();
}

void SearchVideoViewController::searchResultsDidChangePaging(bool paging)
{
    if (!loadingBottom)
        return;
    if (!paging) {
        loadingBottom->stopAnimating();
        return;
    }
    // loadView created the spinner hidden, so starting the animation alone would show nothing.
    loadingBottom->setHidden(false);
    loadingBottom->startAnimating();
}

void SearchVideoViewController::keywordListDidChange() { reloadTable(); }

void SearchVideoViewController::keywordListDidShowSuggestions()
{
    // Dropped before the reload, so results of an earlier search are not listed along with
    // suggestions for the text being typed.
    m_results->dropVideoResults();
    reloadTable();
}

// Searches directly and not through keywordDidChange, so a chosen keyword starts its search
// without asking for suggestions again.
void SearchVideoViewController::keywordListDidChoose(const std::string& keyword)
{
    txtSearch->setText(keyword);
    searchKeyword(keyword);
    txtSearch->resignFirstResponder();
}
