// The video search screen's searches: videos (page-JSON client first, the
// data API as fallback, with paging), playlists, radio channels and sounds.
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/Utils.h"
#include "Home/SearchVideoViewController.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundModel.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/WeakBind.h"
#include "kit/net/CharacterSet.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

// An empty keyword turns the table back into a keyword list without asking a client. Otherwise the
// encoded form is kept in currentKeyword and the typed form in m_searchedKeyword, since the
// history is searched by the typed one.
void SearchVideoViewController::searchKeyword(const std::string& keyword)
{
    currentKeyword = encodeKeyword(keyword);
    if (currentKeyword.empty()) {
        resetResults();
        const auto& settings = CMSConfig::settings();
        if (settings.isEnableSearchHint) {
            // The history must come first: canEditRow and the "recent" mark take the first
            // keywordSearchedArray.size() rows to be history. With tracking off the list holds
            // hints only.
            keywordArray = settings.isEnableTrackingKeySearch ? keywordSearchedArray : std::vector<std::string> {};
            keywordArray.insert(keywordArray.end(), keywordHintArray.begin(), keywordHintArray.end());
        }
        reloadTable();
        return;
    }
    m_searchedKeyword = keyword;
    reloadTable();
    loadVideoResults();
    if (CMSConfig::settings().isEnableTrackingKeySearch)
        CoreDataModel::shared().saveSearchKeyword(keyword);
}

// Emptying soundItems also turns the sound segment back to its categories, as the table shows
// those when there are no found sounds. The bottom spinner is not touched, so a running one has to
// be stopped through endPaging beforehand.
void SearchVideoViewController::resetResults()
{
    pageToken.clear();
    videosArray.clear();
    radioItems.clear();
    playlistItems.clear();
    soundItems.clear();
    isLoadingPaging = false;
    isEnableLoadMore = false;
}

void SearchVideoViewController::loadVideoResults()
{
    // Paging skips both the reset and the cover: the rows stay in view and the bottom spinner
    // shows the work instead.
    if (!isLoadingPaging) {
        resetResults();
        m_cover = LoadingOverlay::shared().showDimOverlay(*view());
        // Hides the cover after a second, independently of the answer. The delay has its own
        // field, apart from the one for playlists.
        m_videoCoverDelay = Utils::delay(1, kit::weakBind(*this, [](SearchVideoViewController& screen) { screen.m_cover.hide(); }));
    }
    // The clients encode what they send: they get the keyword as typed.
    const std::string keyword = kit::percentDecode(currentKeyword);
    // Both conditions are needed: the page client must not have failed before, and the settings
    // must hold a search URL.
    if (isMYTDefaultSearch && CMSConfig::settings().youtubeAPI.searchURL) {
        pages().searchVideos(keyword, pageToken,
            kit::weakBind(*this, [](SearchVideoViewController& screen, std::optional<std::vector<VideoItem>> videos,
                                     std::optional<std::string> token) { screen.applyPageVideoResults(std::move(videos), std::move(token)); })).detach();
        return;
    }
    client().requestSearchVideos(keyword, pageToken, orderBy,
        kit::weakBind(*this, [](SearchVideoViewController& screen, std::vector<VideoItem> videos, std::string ids, std::string token) {
            screen.applyApiVideoResults(std::move(videos), ids, token);
        })).detach();
}

// Does nothing outside paging, so it can be called after first pages as well. The spinner may be
// missing, but the flag still has to fall, or the next search would be taken for a further page
// and keep the old videos.
void SearchVideoViewController::endPaging()
{
    if (!isLoadingPaging)
        return;
    if (loadingBottom)
        loadingBottom->stopAnimating();
    isLoadingPaging = false;
}

void SearchVideoViewController::giveUpKeyword(const std::string& message)
{
    Utils::showToastWithType(message, 2, 3);
    // The history holds the keyword as it was typed.
    CoreDataModel::shared().removeSearchKeyword(m_searchedKeyword);
    currentKeyword.clear();
    // Comes before resetResults, which clears the flag endPaging checks; the other way round the
    // spinner would keep turning.
    endPaging();
    loadingData = false;
    resetResults();
    // Last, once the keyword and results are gone.
    loadSearchHints();
}

void SearchVideoViewController::applyPageVideoResults(std::optional<std::vector<VideoItem>> videos, std::optional<std::string> token)
{
    // No list stands for a failed request, not for an empty result. Lowering the flag first sends
    // the repeated load to the data API; isLoadingPaging is unchanged, so a failed next page is
    // still fetched as a next page.
    if (!videos) {
        isMYTDefaultSearch = false;
        loadVideoResults();
        return;
    }
    if (videos->empty()) {
        giveUpKeyword("Could not found video for this keyword. Please try other keyword!");
        return;
    }
    // Appending serves both cases: loadVideoResults emptied the list for a first page and left it
    // filled for a next one.
    videosArray.insert(videosArray.end(), videos->begin(), videos->end());
    reloadTable();
    // A page without a next token is the last one.
    pageToken = token.value_or("");
    isEnableLoadMore = !pageToken.empty();
    endPaging();
    loadingData = false;
}

void SearchVideoViewController::applyApiVideoResults(std::vector<VideoItem> videos, const std::string& ids, const std::string& token)
{
    if (!videos.empty()) {
        // The search answer alone is not shown: rows appear after the details arrive, and the
        // token waits in the callback until then.
        client().loadVideoDetail(std::move(videos), ids,
            kit::weakBind(*this, [token](SearchVideoViewController& screen, std::vector<VideoItem> detailed) {
                screen.appendVideoDetails(std::move(detailed), token);
            })).detach();
        return;
    }
    // Happens when the data API was asked first for want of a search URL. A failure of the page
    // client lowers the flag, so the next empty answer from the data API reaches giveUpKeyword
    // below.
    if (isMYTDefaultSearch) {
        pages().searchVideos(kit::percentDecode(currentKeyword), pageToken,
            kit::weakBind(*this, [](SearchVideoViewController& screen, std::optional<std::vector<VideoItem>> page,
                                     std::optional<std::string> next) { screen.applyPageVideoResults(std::move(page), std::move(next)); })).detach();
        return;
    }
    giveUpKeyword("Could not found result for this keyword. Please try other!");
}

// Videos without a positive priority are left out. Even if none of a page remains, its token is
// stored, so the following page can still be asked for.
void SearchVideoViewController::appendVideoDetails(std::vector<VideoItem> videos, const std::string& token)
{
    for (auto& video : videos)
        if (video.priority > 0)
            videosArray.push_back(std::move(video));
    reloadTable();
    pageToken = token;
    endPaging();
    loadingData = false;
    // A page without a next token is the last one.
    isEnableLoadMore = !token.empty();
}

bool SearchVideoViewController::loadMoreIfNeeded(kit::ScrollView& scrollView)
{
    // pagingDistance is how far before the end the load begins: at a distance of 100, a frame of
    // 700 and content of 3000, from offset 2200 on.
    if (scrollView.contentOffset().y < scrollView.contentSize().height - scrollView.frame().height() - pagingDistance)
        return false;
    if (!isEnableLoadMore)
        return false;
    // The keyboard goes as soon as the end is reached, even if a load is already running and no
    // new one starts.
    if (txtSearch)
        txtSearch->resignFirstResponder();
    if (loadingData)
        return false;
    // Raised before the load so that loadVideoResults keeps the videos and sends the stored token.
    isLoadingPaging = true;
    if (loadingBottom) {
        loadingBottom->setHidden(false);
        loadingBottom->startAnimating();
    }
    loadingData = true;
    loadVideoResults();
    AnaEvent::logEvent("search-paging");
    // True tells updateSegmentHeader to leave the segment bar alone for this scroll step.
    return true;
}

void SearchVideoViewController::searchPlaylists(const std::string& keyword)
{
    if (keyword.empty())
        return;
    m_cover = LoadingOverlay::shared().showDimOverlay(*view());
    m_playlistCoverDelay = Utils::delay(1, kit::weakBind(*this, [](SearchVideoViewController& screen) { screen.m_cover.hide(); }));
    client().searchPlaylist(keyword, kit::weakBind(*this, [](SearchVideoViewController& screen,
                                                              std::optional<std::vector<PlaylistItem>> playlists, std::optional<std::string>) {
        if (!playlists)
            return;
        // Otherwise reaching the end of the playlists would page an earlier video search.
        screen.isEnableLoadMore = false;
        screen.playlistItems = std::move(*playlists);
        screen.reloadTable();
    }));
}

void SearchVideoViewController::searchRadioChannels(const std::string& keyword)
{
    applyRadioResults(RadioModel::searchChannels(keyword).value_or(std::vector<RadioItem> {}));
}

void SearchVideoViewController::applyRadioResults(std::vector<RadioItem> channels)
{
    // The empty list is stored first; loadAllRadioChannels then replaces it if the full list has
    // entries.
    radioItems = std::move(channels);
    if (radioItems.empty()) {
        Utils::showToastWithType("Could not found result for this keyword", 2, 3);
        loadAllRadioChannels();
    }
    reloadTable();
}

void SearchVideoViewController::loadAllRadioChannels()
{
    std::vector<RadioItem> channels;
    for (const auto& record : RadioModel::ukChannelsJSON())
        channels.push_back(RadioModel::parseRadioItem(record));
    // An empty list leaves radioItems and the paging flag as they were.
    if (channels.empty())
        return;
    // Sorted by falling priority, and stable: priorities 1, 3, 3 become 3, 3, 1 with the two equal
    // channels in their first order.
    std::stable_sort(channels.begin(), channels.end(), [](const RadioItem& a, const RadioItem& b) { return a.priority > b.priority; });
    isEnableLoadMore = false;
    radioItems = std::move(channels);
    reloadTable();
}

void SearchVideoViewController::searchSounds(const std::string& keyword)
{
    const auto path = Utils::appDataJSONPath("sounditems");
    // A missing path, an unreadable file or broken JSON each end the search quietly, with the
    // table left as it is.
    if (!path)
        return;
    std::ifstream file(*path);
    if (!file)
        return;
    std::stringstream contents;
    contents << file.rdbuf();
    auto json = SoundModel::Value::parse(contents.str(), nullptr, false);
    if (json.is_discarded())
        return;
    std::string lowered = keyword;
    // Lowercases byte by byte; the unsigned parameter keeps bytes above 0x7F from reaching
    // std::tolower as negative numbers.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = SoundModel::rankSoundItems(lowered, json);
    if (!found.empty())
        soundItems = std::move(found);
    reloadTable();
}
