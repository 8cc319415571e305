/*
 * Keeps the keyword rows shown under a search field, drawn from the user's history, remote hints
 * and live suggestions. m_history and m_hints are the sources, and m_keywords is the list on show,
 * rebuilt from them or replaced by suggestions. Row numbers index m_keywords, with history placed
 * before hints. Remote answers are bound weakly and reach the delegate through applySearchHints or
 * applySuggestions.
 */
#include "Home/SearchKeywordList.h"

#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Video/YoutubeModel.h"
#include "kit/base/WeakBind.h"

#include <algorithm>

void SearchKeywordList::changed()
{
    if (auto told = delegate.lock())
        told->keywordListDidChange();
}

void SearchKeywordList::loadSearchHints(const std::string& shownKeyword)
{
    const auto& settings = CMSConfig::settings();
    // History is read before the early return, so it is up to date even when a shown keyword stops
    // the hints from loading.
    if (settings.isEnableTrackingKeySearch)
        m_history = CoreDataModel::shared().loadSearchKeywords();
    if (!settings.isEnableSearchHint || !shownKeyword.empty())
        return;
    // An empty path stands for a hint node the settings turned off.
    const std::string& path = settings.firebasePaths.keywordSearchHint;
    auto root = ShellOperations::shared().database();
    if (path.empty() || !root) {
        // An empty hint list still goes through applySearchHints, which then shows the history
        // alone.
        applySearchHints({});
        return;
    }
    auto node = root->child(path);
    if (!node.isValid()) {
        applySearchHints({});
        return;
    }
    node.observeSingleEvent(kit::DataEventType::value, kit::weakBind(*this, [](SearchKeywordList& list, const kit::DataSnapshot& snapshot) {
        FirebaseDBModel::parseStringList(snapshot, kit::weakBind(list, &SearchKeywordList::applySearchHints));
    }));
}

// Rebuilds the list from what is already loaded and does not tell the delegate, so the caller has
// to refresh its own view.
void SearchKeywordList::showHistoryAndHints()
{
    const auto& settings = CMSConfig::settings();
    if (!settings.isEnableSearchHint)
        return;
    m_keywords = settings.isEnableTrackingKeySearch ? m_history : std::vector<std::string> {};
    m_keywords.insert(m_keywords.end(), m_hints.begin(), m_hints.end());
}

void SearchKeywordList::applySearchHints(std::vector<std::string> hints)
{
    const bool history = CMSConfig::settings().isEnableTrackingKeySearch && !m_history.empty();
    if (!hints.empty()) {
        m_hints = hints;
        m_keywords = hints;
        // History [a] and hints [b, c] give [a, b, c]; with history tracking off the result is [b,
        // c].
        if (history) {
            m_keywords = m_history;
            m_keywords.insert(m_keywords.end(), hints.begin(), hints.end());
        }
    } else if (history) {
        m_keywords = m_history;
    } else {
        return;
    }
    changed();
}

void SearchKeywordList::requestSuggestions(const std::string& keyword, YoutubeModel& client)
{
    if (!CMSConfig::settings().isEnableSearchHint)
        return;
    // The client encodes what it sends.
    client.searchSuggestionKeyword(keyword, kit::weakBind(*this, &SearchKeywordList::applySuggestions));
}

void SearchKeywordList::applySuggestions(std::vector<std::string> suggestions)
{
    // An empty answer keeps the rows on show instead of blanking them.
    if (suggestions.empty())
        return;
    m_keywords = std::move(suggestions);
    if (auto told = delegate.lock())
        told->keywordListDidShowSuggestions();
}

void SearchKeywordList::didSelectKeywordRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_keywords.size()))
        return;
    // Copied, not referenced: the delegate may change m_keywords while handling the choice, and
    // the keyword is used again afterwards.
    const std::string keyword = m_keywords[static_cast<size_t>(row)];
    if (auto told = delegate.lock())
        told->keywordListDidChoose(keyword);
    ShellOperations::shared().trackScreen("search-hint-clicked", keyword);
}

void SearchKeywordList::removeHistoryKeyword(int row, bool showingHints)
{
    if (!showingHints || !CMSConfig::settings().isEnableTrackingKeySearch)
        return;
    if (row < 0 || row >= static_cast<int>(m_keywords.size()) || row >= static_cast<int>(m_history.size()))
        return;
    // The entry of the row shown (suggestions may stand in the list).
    const std::string keyword = m_keywords[static_cast<size_t>(row)];
    // History rows share their index with m_history because they come first. With history [a, b]
    // and suggestions [x, y] on show, row 0 holds x, not a, so nothing is removed.
    if (keyword != m_history[static_cast<size_t>(row)])
        return;
    // The store is changed first because loadSearchHints reads the history back from it.
    CoreDataModel::shared().removeSearchKeyword(keyword);
    // Keywords show, so no video results do.
    loadSearchHints({});
    AnaEvent::logEvent("remove-keysearch");
}

bool SearchKeywordList::isHistoryRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_keywords.size()) || row >= static_cast<int>(m_history.size()))
        return false;
    // The keyword may stand anywhere in the history, not just at the same index.
    return std::find(m_history.begin(), m_history.end(), m_keywords[static_cast<size_t>(row)]) != m_history.end();
}
