/*
 * Keeps the results of the four kinds of search and runs a video search from typed keyword to
 * shown page. A video search stores the encoded keyword, asks one of two clients, and the matching
 * apply method appends the videos and stores the token of the next page; scrolling near the end
 * starts the same load again with that token. Two flags steer this: m_isLoadingPaging decides
 * whether a load extends the results or starts afresh, and m_loadingData holds back another page
 * until an answer has come. The delegate is told after changes and redraws from the accessors.
 */
#include "Home/SearchVideoResults.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/SectionItems.h"
#include "Core/Utils.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundModel.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/WeakBind.h"
#include "kit/net/CharacterSet.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Printable ASCII but the characters the service's query must not see raw.
const kit::CharacterSet& keptKeywordCharacters()
{
    // Built once, on the first call, and shared by later ones.
    static const kit::CharacterSet kept = [] {
        std::string printable;
        // The loop stops before 0x7F, the largest value of a signed char; with <= the counter
        // would wrap to a negative value and the loop would not end.
        for (char c = 0x21; c < 0x7F; ++c)
            printable.push_back(c);
        return kit::CharacterSet(printable).removing("!*'();:@&=+$,/?%#[] ");
    }();
    return kept;
}

} // namespace

// For example "rock & roll" becomes "rock%20%26%20roll". A typed "%" is escaped too, so decoding
// the result gives back exactly what was typed.
std::string SearchVideoResults::encodeKeyword(const std::string& keyword)
{
    return kit::percentEncode(keyword, keptKeywordCharacters());
}

void SearchVideoResults::attach(
    std::shared_ptr<YoutubeModel> client, std::shared_ptr<YoutubeAPIModel> pages, const std::shared_ptr<kit::View>& view)
{
    m_client = std::move(client);
    m_pages = std::move(pages);
    m_view = view;
}

// Locking gives a strong reference for the length of the report, so the delegate cannot be
// destroyed halfway through it. With no delegate the report is dropped.
template <typename Report>
void SearchVideoResults::tell(Report report)
{
    if (auto told = delegate.lock())
        report(*told);
}

void SearchVideoResults::changed()
{
    tell([](SearchVideoResultsDelegate& told) { told.searchResultsDidChange(); });
}

void SearchVideoResults::searchKeyword(const std::string& keyword)
{
    m_currentKeyword = encodeKeyword(keyword);
    // Only an empty keyword gets here: a single space encodes to "%20" and is searched like other
    // text.
    if (m_currentKeyword.empty()) {
        resetResults();
        tell([](SearchVideoResultsDelegate& told) { told.searchResultsDidClearKeyword(); });
        return;
    }
    m_searchedKeyword = keyword;
    changed();
    loadVideoResults();
    if (CMSConfig::settings().isEnableTrackingKeySearch)
        CoreDataModel::shared().saveSearchKeyword(keyword);
}

// Unlike searchKeyword with an empty string, this tells the delegate nothing, so the caller has to
// refresh what is shown.
void SearchVideoResults::clearKeyword()
{
    m_currentKeyword.clear();
    resetResults();
}

// Leaves the keyword, the sort order, m_loadingData and the choice of client alone. The paging
// flag goes down without a report, so call endPaging first where the delegate must hear that
// paging is over.
void SearchVideoResults::resetResults()
{
    m_pageToken.clear();
    m_videos.clear();
    m_radioChannels.clear();
    m_playlists.clear();
    m_sounds.clear();
    m_isLoadingPaging = false;
    m_isEnableLoadMore = false;
}

void SearchVideoResults::dropVideoResults()
{
    // With no videos shown the keyword stays, because a search still waiting for its answer may
    // need it to ask the other client.
    if (m_videos.empty())
        return;
    m_currentKeyword.clear();
    m_videos.clear();
}

void SearchVideoResults::clearSounds() { m_sounds.clear(); }

void SearchVideoResults::showCoverForASecond()
{
    auto view = m_view.lock();
    if (!view)
        return;
    m_cover = LoadingOverlay::shared().showDimOverlay(*view);
    // The cover goes after one second whether or not an answer has come.
    m_delays.add(Utils::delay(1, kit::weakBind(*this, [](SearchVideoResults& results) { results.m_cover.hide(); })));
}

void SearchVideoResults::loadVideoResults()
{
    // A next page must keep the token and the videos so far; a new search starts from nothing.
    if (!m_isLoadingPaging) {
        resetResults();
        showCoverForASecond();
    }
    // The clients encode what they send: they get the keyword as typed.
    const std::string keyword = kit::percentDecode(m_currentKeyword);
    if (m_isMYTDefaultSearch && CMSConfig::settings().youtubeAPI.searchURL) {
        askPageClient(keyword);
        return;
    }
    m_client->requestSearchVideos(keyword, m_pageToken, m_orderBy,
        kit::weakBind(*this, [](SearchVideoResults& results, std::vector<VideoItem> videos, std::string ids, std::string token) {
            results.applyApiVideoResults(std::move(videos), ids, token);
        })).detach();
}

void SearchVideoResults::askPageClient(const std::string& keyword)
{
    m_pages->searchVideos(keyword, m_pageToken,
        kit::weakBind(*this, [](SearchVideoResults& results, std::optional<std::vector<VideoItem>> videos,
                                 std::optional<std::string> token) { results.applyPageVideoResults(std::move(videos), std::move(token)); }))
        .detach();
}

// Reports false only if a page load was under way, so a first search does not send an unmatched
// paging report.
void SearchVideoResults::endPaging()
{
    if (!m_isLoadingPaging)
        return;
    m_isLoadingPaging = false;
    tell([](SearchVideoResultsDelegate& told) { told.searchResultsDidChangePaging(false); });
}

void SearchVideoResults::giveUpKeyword(const std::string& message)
{
    Utils::showToastWithType(message, 2, 3);
    // The history holds the keyword as it was typed.
    CoreDataModel::shared().removeSearchKeyword(m_searchedKeyword);
    m_currentKeyword.clear();
    // Must come before resetResults, which lowers m_isLoadingPaging; after it endPaging would
    // return early and the delegate would not hear that paging ended.
    endPaging();
    m_loadingData = false;
    resetResults();
    tell([](SearchVideoResultsDelegate& told) { told.searchResultsDidGiveUpKeyword(); });
}

// No list means the client failed and the data API takes over; an empty list means it answered
// with nothing found, which ends the search.
void SearchVideoResults::applyPageVideoResults(std::optional<std::vector<VideoItem>> videos, std::optional<std::string> token)
{
    if (!videos) {
        // Set before the reload, or the same client would be asked again. Nothing sets it back, so
        // later searches with this object go straight to the data API.
        m_isMYTDefaultSearch = false;
        loadVideoResults();
        return;
    }
    if (videos->empty()) {
        giveUpKeyword("Could not found video for this keyword. Please try other keyword!");
        return;
    }
    m_videos.insert(m_videos.end(), videos->begin(), videos->end());
    changed();
    // A page without a next token is the last one.
    m_pageToken = token.value_or("");
    m_isEnableLoadMore = !m_pageToken.empty();
    endPaging();
    m_loadingData = false;
}

// The data API needs two steps: the search gives the videos and their ids, then a detail request
// fills them in. The token travels in the callback and is stored only with the details.
void SearchVideoResults::applyApiVideoResults(std::vector<VideoItem> videos, const std::string& ids, const std::string& token)
{
    if (!videos.empty()) {
        m_client->loadVideoDetail(std::move(videos), ids,
            kit::weakBind(*this, [token](SearchVideoResults& results, std::vector<VideoItem> detailed) {
                results.appendVideoDetails(std::move(detailed), token);
            })).detach();
        return;
    }
    // Reached with the flag still up when no search URL is configured. If the page client then
    // fails, the flag drops, the data API is asked once more, and a second empty answer gives up,
    // so the two cannot call each other endlessly.
    if (m_isMYTDefaultSearch) {
        askPageClient(kit::percentDecode(m_currentKeyword));
        return;
    }
    giveUpKeyword("Could not found result for this keyword. Please try other!");
}

// Keeps the order but drops videos whose priority is not positive: priorities 2, 0, 1 leave the
// first and the third.
void SearchVideoResults::appendVideoDetails(std::vector<VideoItem> videos, const std::string& token)
{
    for (auto& video : videos)
        if (video.priority > 0)
            m_videos.push_back(std::move(video));
    changed();
    m_pageToken = token;
    endPaging();
    m_loadingData = false;
    // A page without a next token is the last one.
    m_isEnableLoadMore = !token.empty();
}

bool SearchVideoResults::loadMoreIfNeeded(kit::ScrollView& scrollView)
{
    // With content 2000 high and a frame of 600, paging starts at offset 1300. Content shorter
    // than the frame passes at offset 0.
    if (scrollView.contentOffset().y < scrollView.contentSize().height - scrollView.frame().height() - pagingDistance)
        return false;
    if (!m_isEnableLoadMore)
        return false;
    tell([](SearchVideoResultsDelegate& told) { told.searchResultsDidReachEnd(); });
    // Starts out true and falls with the first video answer, so repeated scroll calls do not ask
    // for the same page twice.
    if (m_loadingData)
        return false;
    // Must be set before loadVideoResults, which would otherwise clear the videos and the token.
    m_isLoadingPaging = true;
    tell([](SearchVideoResultsDelegate& told) { told.searchResultsDidChangePaging(true); });
    m_loadingData = true;
    loadVideoResults();
    AnaEvent::logEvent("search-paging");
    return true;
}

void SearchVideoResults::searchPlaylists(const std::string& keyword)
{
    if (keyword.empty())
        return;
    showCoverForASecond();
    m_client->searchPlaylist(keyword, kit::weakBind(*this, [](SearchVideoResults& results,
                                                     std::optional<std::vector<PlaylistItem>> playlists, std::optional<std::string>) {
        // A failed search keeps the playlists already shown; an empty answer replaces them.
        if (!playlists)
            return;
        // A token left from a video search must not load more videos while playlists are scrolled.
        results.m_isEnableLoadMore = false;
        results.m_playlists = std::move(*playlists);
        results.changed();
    }));
}

void SearchVideoResults::showBundledPlaylists()
{
    if (auto headers = loadBundledSectionItems("playlistHeaderItems"))
        m_playlists = std::move(*headers);
}

void SearchVideoResults::searchRadioChannels(const std::string& keyword)
{
    // A lookup without a value counts as nothing found.
    applyRadioResults(RadioModel::searchChannels(keyword).value_or(std::vector<RadioItem> {}));
}

void SearchVideoResults::applyRadioResults(std::vector<RadioItem> channels)
{
    m_radioChannels = std::move(channels);
    if (m_radioChannels.empty()) {
        Utils::showToastWithType("Could not found result for this keyword", 2, 3);
        // Reports a change itself when it has channels; the call below also covers the case where
        // the full list is empty.
        loadAllRadioChannels();
    }
    changed();
}

void SearchVideoResults::loadAllRadioChannels()
{
    std::vector<RadioItem> channels;
    for (const auto& record : RadioModel::ukChannelsJSON())
        channels.push_back(RadioModel::parseRadioItem(record));
    if (channels.empty())
        return;
    // Highest priority first; equal priorities keep their order in the list.
    std::stable_sort(channels.begin(), channels.end(), [](const RadioItem& a, const RadioItem& b) { return a.priority > b.priority; });
    m_isEnableLoadMore = false;
    m_radioChannels = std::move(channels);
    changed();
}

void SearchVideoResults::searchSounds(const std::string& keyword)
{
    const auto path = Utils::appDataJSONPath("sounditems");
    if (!path)
        return;
    std::ifstream file(*path);
    if (!file)
        return;
    std::stringstream contents;
    contents << file.rdbuf();
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, checked
    // next.
    auto json = SoundModel::Value::parse(contents.str(), nullptr, false);
    if (json.is_discarded())
        return;
    std::string lowered = keyword;
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes of
    // non-ASCII text can be.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = SoundModel::rankSoundItems(lowered, json);
    // Without a hit the earlier sounds stay.
    if (!found.empty())
        m_sounds = std::move(found);
    changed();
}
