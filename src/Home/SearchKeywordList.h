// SearchKeywordList: the keywords the video search screen offers before a
// video search: the history (five newest), the remote hints and, while
// typing, suggestions.
//
// The list is rebuilt at the first load, when the keyword is cleared, after
// an empty video answer and after a history keyword is deleted, and
// replaced by suggestions while typing. A keyword that is both in the
// history and among the hints shows twice. The screen owns this object and
// outlives it; answers that come after the screen has gone do nothing.
// Main thread only.
#pragma once

#include <string>
#include <vector>

class SearchVideoViewController;

class SearchKeywordList {
public:
    explicit SearchKeywordList(SearchVideoViewController& screen);

    // The keywords shown in the hint list.
    const std::vector<std::string>& keywordArray() const { return m_keywords; }
    // The remote search hints.
    const std::vector<std::string>& keywordHintArray() const { return m_hints; }
    // The search history, newest first.
    const std::vector<std::string>& keywordSearchedArray() const { return m_history; }

    // The hints, then the keyword an opener handed over, searched.
    void loadHintsAndKeyword();
    // Reads the history, then the remote hints once.
    void loadSearchHints();
    // The history (with tracking on) followed by the last remote hints.
    void showHistoryAndHints();
    void requestSuggestions(const std::string& keyword);
    // A non-empty answer replaces the list and any shown video results.
    void applySuggestions(std::vector<std::string> suggestions);
    void didSelectKeywordRow(int row);
    // Swipe to delete: only the history entry the row shows.
    void removeHistoryKeyword(int row);
    // True when the row shows a history keyword (it carries the "recent" mark).
    bool isHistoryRow(int row) const;

private:
    void applySearchHints(std::vector<std::string> hints);

    SearchVideoViewController& m_screen;
    std::vector<std::string> m_keywords;
    std::vector<std::string> m_hints;
    std::vector<std::string> m_history;
};
