// SearchKeywordList: the keywords the video search screen offers before a
// video search: the history (five newest), the remote hints and, while
// typing, suggestions.
//
// The list is rebuilt at the first load, when the keyword is cleared, after
// an empty video answer and after a history keyword is deleted, and
// replaced by suggestions while typing. A keyword that is both in the
// history and among the hints shows twice. The screen owns this object;
// what the screen must do (show the list again, search a chosen keyword) is
// told to its delegate, held weakly. Answers that come after the list has
// gone do nothing. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

class YoutubeModel;

class SearchKeywordListDelegate {
public:
    virtual ~SearchKeywordListDelegate() = default;
    // The keywords changed: show them again.
    virtual void keywordListDidChange() = 0;
    // Suggestions came: they take the place of shown video results.
    virtual void keywordListDidShowSuggestions() = 0;
    // A row's keyword was picked: it goes in the field and is searched.
    virtual void keywordListDidChoose(const std::string& keyword) = 0;
};

class SearchKeywordList : public std::enable_shared_from_this<SearchKeywordList> {
public:
    std::weak_ptr<SearchKeywordListDelegate> delegate;

    // The keywords shown in the hint list.
    const std::vector<std::string>& keywordArray() const { return m_keywords; }
    // The remote search hints.
    const std::vector<std::string>& keywordHintArray() const { return m_hints; }
    // The search history, newest first.
    const std::vector<std::string>& keywordSearchedArray() const { return m_history; }

    // Reads the history, then the remote hints once, unless video results
    // show (`shownKeyword` is their keyword).
    void loadSearchHints(const std::string& shownKeyword);
    // The history (with tracking on) followed by the last remote hints.
    void showHistoryAndHints();
    // Asks `client` for suggestions of a keyword being typed.
    void requestSuggestions(const std::string& keyword, YoutubeModel& client);
    // A non-empty answer replaces the list and any shown video results.
    void applySuggestions(std::vector<std::string> suggestions);
    void didSelectKeywordRow(int row);
    // Swipe to delete: only the history entry the row shows, while the
    // screen shows keywords.
    void removeHistoryKeyword(int row, bool showingHints);
    // True when the row shows a history keyword (it carries the "recent" mark).
    bool isHistoryRow(int row) const;

private:
    void applySearchHints(std::vector<std::string> hints);
    void changed();

    std::vector<std::string> m_keywords;
    std::vector<std::string> m_hints;
    std::vector<std::string> m_history;
};
