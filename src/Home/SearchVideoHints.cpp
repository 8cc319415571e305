// The keywords the search screen offers before a video search: the
// history (five newest), the remote hints and, while typing, suggestions.
#include "Core/AnaEvent.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Home/SearchVideoViewController.h"
#include "Video/YoutubeModel.h"
#include "kit/base/WeakBind.h"
#include "kit/net/CharacterSet.h"

void SearchVideoViewController::loadHintsAndKeyword()
{
    // Comes first so that the history is loaded either way; with an opener's keyword set, it stops
    // there and fetches no hints.
    loadSearchHints();
    if (currentKeyword.empty())
        return;
    // The keyword given by the opener, as typed.
    const std::string keyword = kit::percentDecode(currentKeyword);
    // The field shows the decoded text, so "a%20b" appears as "a b".
    txtSearch->setText(keyword);
    searchKeyword(keyword);
}

void SearchVideoViewController::loadSearchHints()
{
    const auto& settings = CMSConfig::settings();
    if (settings.isEnableTrackingKeySearch)
        keywordSearchedArray = CoreDataModel::shared().loadSearchKeywords();
    if (!settings.isEnableSearchHint || !currentKeyword.empty())
        return;
    // An empty path stands for a hint node the settings turned off.
    const std::string& path = settings.firebasePaths.keywordSearchHint;
    auto root = ShellOperations::shared().database();
    // Even without hints to fetch, applySearchHints must run, since it is what puts the history
    // into the shown list.
    if (path.empty() || !root) {
        applySearchHints({});
        return;
    }
    auto node = root->child(path);
    if (!node.isValid()) {
        applySearchHints({});
        return;
    }
    // Both the read and the parsing answer later, so each callback is bound weakly to the screen
    // rather than keeping it alive.
    node.observeSingleEvent(kit::DataEventType::value, kit::weakBind(*this, [](SearchVideoViewController& screen, const kit::DataSnapshot& snapshot) {
        FirebaseDBModel::parseStringList(snapshot, kit::weakBind(screen, [](SearchVideoViewController& self, std::vector<std::string> hints) {
            self.applySearchHints(std::move(hints));
        }));
    }));
}

// History goes first, then hints: history [a, b] and hints [b, c] give [a, b, b, c].
// removeHistoryKeyword relies on this, using one row number for both the shown list and the
// history. With neither, the list stays as it is and nothing reloads.
void SearchVideoViewController::applySearchHints(std::vector<std::string> hints)
{
    const bool history = CMSConfig::settings().isEnableTrackingKeySearch && !keywordSearchedArray.empty();
    if (!hints.empty()) {
        keywordHintArray = hints;
        keywordArray = hints;
        if (history) {
            keywordArray = keywordSearchedArray;
            keywordArray.insert(keywordArray.end(), hints.begin(), hints.end());
        }
    } else if (history) {
        keywordArray = keywordSearchedArray;
    } else {
        return;
    }
    reloadTable();
}

void SearchVideoViewController::requestSuggestions(const std::string& keyword)
{
    // A cleared field is passed to searchKeyword at once, and no suggestions are asked for.
    if (keyword.empty()) {
        searchKeyword(keyword);
        return;
    }
    if (!CMSConfig::settings().isEnableSearchHint)
        return;
    // The client encodes what it sends.
    client().searchSuggestionKeyword(keyword, kit::weakBind(*this, [](SearchVideoViewController& screen, std::vector<std::string> suggestions) {
        screen.applySuggestions(std::move(suggestions));
    }));
}

void SearchVideoViewController::applySuggestions(std::vector<std::string> suggestions)
{
    if (suggestions.empty())
        return;
    keywordArray = std::move(suggestions);
    // Shown results and their keyword are dropped together before the reload, so that the table
    // draws keywords and not videos.
    if (!videosArray.empty()) {
        currentKeyword.clear();
        videosArray.clear();
    }
    reloadTable();
}

void SearchVideoViewController::didSelectKeywordRow(int row)
{
    if (row < 0 || row >= static_cast<int>(keywordArray.size()))
        return;
    // A copy, since the search it starts may replace the array it came from.
    const std::string keyword = keywordArray[static_cast<size_t>(row)];
    txtSearch->setText(keyword);
    searchKeyword(keyword);
    txtSearch->resignFirstResponder();
    ShellOperations::shared().trackScreen("search-hint-clicked", keyword);
}

void SearchVideoViewController::removeHistoryKeyword(int row)
{
    if (!isShowingHints() || !CMSConfig::settings().isEnableTrackingKeySearch)
        return;
    if (row < 0 || row >= static_cast<int>(keywordArray.size()) || row >= static_cast<int>(keywordSearchedArray.size()))
        return;
    // The entry of the row shown (suggestions may stand in the list).
    const std::string keyword = keywordArray[static_cast<size_t>(row)];
    // If row 1 shows the suggestion "cats" while history entry 1 is "dogs", nothing is deleted.
    if (keyword != keywordSearchedArray[static_cast<size_t>(row)])
        return;
    CoreDataModel::shared().removeSearchKeyword(keyword);
    // Must follow the removal, because it reads the history from the store again; earlier, it
    // would bring the deleted keyword back.
    loadSearchHints();
    AnaEvent::logEvent("remove-keysearch");
}
