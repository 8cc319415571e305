// The video search screen: keyword encoding, the fallback between the
// page-JSON client and the data API with its toasts, paging, what each
// segment searches and shows, typing, the back button by tag, hints,
// history and the result table.
#include "Audio/AudioPlaybackModel.h"
#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/ShellOperations.h"
#include "Core/testing/FakeShell.h"
#include "Video/testing/FakeVideoPlayer.h"
#include "Audio/AudioShell.h"
#include "Audio/testing/FakeAudioShell.h"
#include "Home/HomeHandOver.h"
#include "Home/SearchResultTable.h"
#include "Home/SearchVideoViewController.h"
#include "Home/SoundSearchHintViewCell.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Bundle.h"
#include "kit/base/AppPaths.h"
#include "kit/cloud/Analytics.h"
#include "kit/cloud/Database.h"
#include "kit/testing/cloud/FakeDatabaseServer.h"
#include "kit/cloud/MemoryAnalyticsSink.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// Stands in for the data API. It writes every request into one list of calls and keeps the
// completion, so the test decides when and with what a request is answered. Details are the
// exception and are answered at once.
class SearchVideoClient : public YoutubeModel {
public:
    kit::RequestToken requestSearchVideos(const std::string& keyword, const std::string& token, const std::string& order,
        SearchCompletion completion) override
    {
        calls.push_back("api " + keyword + " [" + token + "] " + order);
        // Holds one completion at a time; a newer search replaces the one before it.
        searchAnswer = std::move(completion);
        // An empty token, so these tests do not cover cancelling.
        return {};
    }
    kit::RequestToken loadVideoDetail(std::vector<VideoItem> items, const std::string& ids, DetailCompletion completion) override
    {
        calls.push_back("detail " + ids);
        // Answers inside the call with the items unchanged. One call of searchAnswer therefore
        // fills the results before it returns, and the test need not run the loop.
        completion(std::move(items));
        return {};
    }
    void searchPlaylist(const std::string& keyword, PlaylistSearchCompletion completion) override
    {
        calls.push_back("playlists " + keyword);
        playlistAnswer = std::move(completion);
    }
    void searchSuggestionKeyword(const std::string& keyword, SuggestionsCompletion completion) override
    {
        calls.push_back("suggest " + keyword);
        suggestionAnswer = std::move(completion);
    }
    std::vector<std::string> calls;
    SearchCompletion searchAnswer;
    PlaylistSearchCompletion playlistAnswer;
    SuggestionsCompletion suggestionAnswer;
};

// Writes into the list of the data API client instead of one of its own, so a test can read in
// which order the two clients were asked.
class FakePageClient : public YoutubeAPIModel {
public:
    // In the initializer the name inside the brackets is the parameter and the one outside is the
    // member. The member is a reference, so the list must outlive this client.
    explicit FakePageClient(std::vector<std::string>& calls)
        : calls(calls)
    {
    }
    kit::RequestToken searchVideos(const std::string& keyword, const std::string& continuation, ListCompletion completion) override
    {
        calls.push_back("page " + keyword + " [" + continuation + "]");
        // The test calls this with no list for a failed request and with an empty list for a
        // search that found nothing; the screen treats the two differently.
        answer = std::move(completion);
        return {};
    }
    std::vector<std::string>& calls;
    ListCompletion answer;
};

// The title is made from the id, so a title in a tracking entry tells which video was meant.
VideoItem searchVideo(const std::string& id)
{
    VideoItem item;
    item.videoId = id;
    item.videoTitle = "Video " + id;
    item.priority = 1;
    return item;
}

// The note is the text a playlist segment searches for when the field holds no keyword.
PlaylistItem segment(const std::string& type, std::optional<std::string> note = std::nullopt)
{
    PlaylistItem item;
    item.type = type;
    item.title = type;
    item.key = type;
    item.priority = 1;
    item.note = std::move(note);
    return item;
}

class SearchScreenTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // With this address set, a search asks the page client first. A test that removes it makes
        // the data API come first.
        CMSConfig::settings().youtubeAPI.searchURL = "https://m.example.test/search";
        CMSConfig::settings().searchSegmentItems = PlaylistItems {};
        kit::Analytics::removeAllSinks();
        kit::Analytics::addSink(sink);
        m_savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot / "AppData");
        kit::Bundle::setMainRoot(bundleRoot);
        FakeAudioShell::installed().presentRadioPlayer = [this](const RadioItem& item, const std::vector<RadioItem>& list, int index) {
            log.push_back("radio " + item.channelID + " of " + std::to_string(list.size()) + " at " + std::to_string(index));
        };
        // A missing list is logged as size 0, the same as an empty one.
        FakeVideoPlayer::installed().playVideoWithPlaylist = [this](const VideoItem& item, const std::optional<std::vector<VideoItem>>& list,
                                 const std::optional<PlaylistItem>&) {
            log.push_back("play " + item.videoId.value_or("") + " list " + std::to_string(list ? list->size() : 0));
        };
        FakeShell::installed().trackScreenEvent = [this](const std::string& screen, const std::string& event) {
            log.push_back("track " + screen + " " + event);
        };
        // Needed by the test that creates the screen from the storyboard by name.
        SearchVideoViewController::registerScene();
    }
    void TearDown() override
    {
        screen.reset();
        // The database lets go of the fake server before that server is destroyed on the next
        // line. Both come after the screen, which may still be reading hints.
        kit::Database::reset();
        database.reset();
        kit::Bundle::setMainRoot(m_savedRoot);
        kit::Analytics::removeAllSinks();
        UITest::TearDown();
    }
    std::shared_ptr<SearchVideoViewController> open(std::vector<PlaylistItem> segments = {}, int backTag = 0)
    {
        CMSConfig::settings().searchSegmentItems = segments;
        screen = std::make_shared<SearchVideoViewController>();
        // Both clients go in before the push, so no request made while loading can reach the real
        // ones.
        screen->videoClient = client;
        screen->pageClient = pages;
        auto root = std::make_shared<kit::ViewController>();
        auto navigation = kit::NavigationController::withRoot(root);
        show(navigation);
        navigation->push(screen, false);
        runFor(0.5);
        // Set after the push, because the button exists once the view is loaded, and this
        // overrides the tag the screen loaded with.
        screen->btnBack->setTag(backTag);
        // Cleared in place, since the page client holds a reference to this very vector. From here
        // a test sees just what it causes itself.
        client->calls.clear();
        log.clear();
        sink->clear();
        return screen;
    }
    std::vector<std::string> actions() const
    {
        std::vector<std::string> names;
        for (const auto& event : sink->events())
            names.push_back(event.parameters.value("content_type", ""));
        return names;
    }
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        // A toast is a label placed directly in the window. Earlier ones may still be there, so
        // tests that show several look at the last.
        for (const auto& view : kit::Application::shared().keyWindow()->subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                texts.push_back(label->text());
        return texts;
    }
    void writeBundle(const std::string& name, const Json& contents)
    {
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / (name + ".json"), contents.dump()));
    }
    void type(const std::string& text)
    {
        // The text goes in as a single edit, so "goals" asks for suggestions once and not for
        // every letter.
        screen->txtSearch->becomeFirstResponder();
        screen->txtSearch->insertText(text);
    }
    // Remote hints in a fake database under "hints".
    void useHints(Json hints)
    {
        // Call this before open(), so that the database and the path are ready when the screen
        // reads its hints.
        database = std::make_unique<kit::testing::FakeDatabaseServer>(Json { { "hints", std::move(hints) } });
        kit::DatabaseOptions options;
        options.databaseUrl = database->url() + "/";
        kit::Database::configure(options);
        CMSConfig::settings().firebasePaths.keywordSearchHint = "hints";
        // The screen reaches the database through this hook, so it has to return the root of the
        // one just configured.
        FakeShell::installed().databaseRoot = [] { return std::optional(kit::Database::database().reference()); };
    }

    std::shared_ptr<SearchVideoClient> client = std::make_shared<SearchVideoClient>();
    // Declared after the client because it takes a reference to that client's list, and members
    // are initialised in the order of their declaration.
    std::shared_ptr<FakePageClient> pages = std::make_shared<FakePageClient>(client->calls);
    std::shared_ptr<kit::MemoryAnalyticsSink> sink = std::make_shared<kit::MemoryAnalyticsSink>();
    std::shared_ptr<SearchVideoViewController> screen;
    std::unique_ptr<kit::testing::FakeDatabaseServer> database;
    std::vector<std::string> log;
    std::filesystem::path bundleRoot;
    std::filesystem::path m_savedRoot;
};

TEST(SearchKeywordEncoding, EscapesTheListedCharactersControlsAndNonAscii)
{
    // Reserved characters are escaped, among them "%" itself, so encoding a text twice would turn
    // %20 into %2520. The fourth row stays as it is, quotes and brackets included. Non-ASCII text
    // is escaped byte by byte: "é" is two bytes in UTF-8 and becomes %C3%A9.
    const std::pair<std::string, std::string> table[] = {
        { "goal", "goal" },
        { "top 10", "top%2010" },
        { "a!*'();:@&=+$,/?%#[]b", "a%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5Db" },
        { "~-._<>\"{}|^`\\", "~-._<>\"{}|^`\\" },
        { "tab\there", "tab%09here" },
        { std::string("del\x7f"), "del%7F" },
        { "café", "caf%C3%A9" },
        { "", "" },
    };
    for (const auto& [keyword, expected] : table)
        EXPECT_EQ(SearchVideoViewController::encodeKeyword(keyword), expected) << keyword;
}

TEST_F(SearchScreenTest, PageClientFirstThenTheDataApiWhenItFails)
{
    open();
    screen->searchKeyword("top 10");
    // The results keep the escaped form, while the clients and the saved history get the text as
    // typed.
    EXPECT_EQ(screen->results().currentKeyword(), "top%2010");
    EXPECT_EQ(client->calls, std::vector<std::string> { "page top 10 []" }) << "the clients get the keyword as typed";
    // No list at all means that the page client failed. The same keyword then goes to the data
    // API, and the flag checked next turns off the page client for later searches.
    pages->answer(std::nullopt, std::nullopt);
    EXPECT_FALSE(screen->results().isMYTDefaultSearch());
    EXPECT_EQ(client->calls.back(), "api top 10 [] relevance");
    // The second argument is the id list, which the screen passes on to the details call; the
    // third is the token of the next page.
    client->searchAnswer({ searchVideo("a"), searchVideo("b") }, "a,b", "N1");
    EXPECT_EQ(client->calls.back(), "detail a,b");
    EXPECT_EQ(screen->results().videosArray().size(), 2u);
    EXPECT_EQ(screen->results().pageToken(), "N1");
    EXPECT_TRUE(screen->results().isEnableLoadMore());
    EXPECT_FALSE(screen->results().loadingData());
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "top 10" });

    // Later searches go to the data API for good.
    client->calls.clear();
    screen->searchKeyword("derby");
    EXPECT_EQ(client->calls, std::vector<std::string> { "api derby [] relevance" });
}

TEST_F(SearchScreenTest, EmptyAnswersToastDropTheTypedKeywordAndBringTheHintsBack)
{
    open();
    screen->searchKeyword("top 10");
    // An empty list is an answer and not a failure: the user is told, and the keyword is removed
    // from the results and from the saved history.
    pages->answer(std::vector<VideoItem> {}, std::nullopt);
    EXPECT_EQ(toasts(), std::vector<std::string> { "Could not found video for this keyword. Please try other keyword!" });
    EXPECT_TRUE(screen->results().currentKeyword().empty());
    EXPECT_TRUE(CoreDataModel::shared().loadSearchKeywords().empty()) << "the entry saved as typed is removed";
    EXPECT_TRUE(screen->isShowingHints());

    // Data API empty while the page client is still allowed: ask it; empty after that: give up.
    CMSConfig::settings().youtubeAPI.searchURL.reset();
    client->calls.clear();
    // Without a search address the data API is asked first, so the chain runs the other way: data
    // API empty, page client, and after its failure the data API once more.
    screen->searchKeyword("derby");
    client->searchAnswer({}, "", "");
    EXPECT_EQ(client->calls.back(), "page derby []");
    pages->answer(std::nullopt, std::nullopt);
    EXPECT_FALSE(screen->results().isMYTDefaultSearch()) << "a failed page client: the data API alone from now on";
    EXPECT_EQ(client->calls.back(), "api derby [] relevance");
    // The page client is out of use by now, so a second empty answer ends the search with a toast
    // of its own instead of asking again.
    client->searchAnswer({}, "", "");
    EXPECT_EQ(toasts().back(), "Could not found result for this keyword. Please try other!");
}

TEST_F(SearchScreenTest, PagingGuardsAndAPageWithoutTokenEndsPaging)
{
    open();
    kit::ScrollView table;
    table.setFrame({ 0, 0, 375, 600 });
    table.setContentSize({ 375, 2000 });
    // 1500 + 600 is already past the content height of 2000. The refusal below is therefore due to
    // the missing first answer and not to the position.
    table.setContentOffset({ 0, 1500 });
    screen->searchKeyword("goal");
    EXPECT_FALSE(screen->results().loadMoreIfNeeded(table)) << "no first answer yet";
    pages->answer(std::vector<VideoItem> { searchVideo("a") }, std::string("C1"));
    // The visible part ends at 1299 + 600 = 1899, which leaves 101 points and is too early. At
    // 1300 exactly 100 are left and the next page is asked for.
    table.setContentOffset({ 0, 1299 });
    EXPECT_FALSE(screen->results().loadMoreIfNeeded(table));
    table.setContentOffset({ 0, 1300 });
    EXPECT_TRUE(screen->results().loadMoreIfNeeded(table));
    EXPECT_FALSE(screen->results().loadMoreIfNeeded(table)) << "one page at a time";
    EXPECT_EQ(client->calls.back(), "page goal [C1]");
    // One event, for the one request that was made; the refused attempts are not reported.
    EXPECT_EQ(actions(), std::vector<std::string> { "search-paging" });
    pages->answer(std::vector<VideoItem> { searchVideo("b") }, std::nullopt);
    EXPECT_EQ(screen->results().videosArray().size(), 2u) << "a further page appends";
    EXPECT_FALSE(screen->results().isEnableLoadMore()) << "no next token: the last page";
    // The offset is the one that asked for a page before, so the refusal comes from the missing
    // token.
    EXPECT_FALSE(screen->results().loadMoreIfNeeded(table));
}

TEST_F(SearchScreenTest, SegmentsSearchAndShowByType)
{
    // Channel r2 is in both files, so a search for "capital" meets it twice. The tap further down
    // expects exactly that, a list of 2.
    writeBundle("ukchannels", Json { { { "objectId", "r1" }, { "title", "Radio One" }, { "priority", 1 }, { "link", "http://r/1" } },
                                  { { "objectId", "r2" }, { "title", "Capital" }, { "priority", 5 }, { "link", "http://r/2" } } });
    writeBundle("uschannels", Json { { { "objectId", "r2" }, { "title", "Capital" }, { "priority", 5 }, { "link", "http://r/2" } } });
    open({ segment("video"), segment("playlist", "derby"), segment("radio"), segment("sound"), segment("channel") });
    EXPECT_EQ(screen->heightSegmentConstrait(), 40);
    EXPECT_EQ(screen->segmentType(), "video");

    // Set on the bar itself, to prove that it is connected to the screen. The later switches call
    // the screen's method directly.
    screen->segmentView->menuItems->setSelectedSegmentIndex(1); // a choice on the bar reaches the screen
    EXPECT_EQ(screen->txtSearch->placeholder, "Search youtube playlist");
    EXPECT_EQ(client->calls, std::vector<std::string> { "playlists derby" }) << "no keyword: the segment's note";
    client->playlistAnswer(std::vector<PlaylistItem> { segment("p1"), segment("p2") }, std::nullopt);
    // One section for each playlist found, so two here.
    EXPECT_EQ(screen->resultTable().numberOfSections(*screen->tblSearch), 2);
    EXPECT_EQ(screen->resultTable().heightForRow(*screen->tblSearch, { 0, 0 }), 70);

    screen->didSelectedSegmentItemWithItem(segment("radio"));
    EXPECT_EQ(screen->txtSearch->placeholder, "Search radio channels");
    ASSERT_EQ(screen->results().radioItems().size(), 2u);
    EXPECT_EQ(screen->results().radioItems()[0].channelID, "r2") << "highest priority first";
    screen->txtSearch->setText("capital");
    screen->submitSearchField(*screen->txtSearch);
    EXPECT_EQ(screen->txtSearch->text(), "capital");
    screen->resultTable().didSelectRow(*screen->tblSearch, { 0, 0 });
    EXPECT_EQ(log.back(), "radio r2 of 2 at 0") << "found in both lists";

    // Emptied so that the next switches start without a keyword.
    screen->txtSearch->setText("");
    screen->didSelectedSegmentItemWithItem(segment("sound"));
    EXPECT_EQ(screen->txtSearch->placeholder, "Search sound effects");
    screen->didSelectedSegmentItemWithItem(segment("channel"));
    EXPECT_EQ(screen->resultTable().numberOfSections(*screen->tblSearch), 1);
    EXPECT_EQ(screen->resultTable().heightForRow(*screen->tblSearch, { 0, 0 }), 50);

    // Text left in the field is searched as soon as the video segment is chosen, without a press
    // on the search button. The page client is asked because none of its requests has failed so
    // far.
    screen->txtSearch->setText("goal");
    client->calls.clear();
    screen->didSelectedSegmentItemWithItem(segment("video"));
    EXPECT_EQ(client->calls, std::vector<std::string> { "page goal []" });
}

TEST_F(SearchScreenTest, TypingHandsOnTheTextAfterTheEdit)
{
    open();
    type("goals");
    EXPECT_EQ(client->calls.back(), "suggest goals");
    // Had the screen passed on the text from before the edit, this would ask for "goals" a second
    // time.
    screen->txtSearch->deleteBackward();
    EXPECT_EQ(client->calls.back(), "suggest goal") << "a deletion hands on the shorter text";
}

TEST_F(SearchScreenTest, BackPopsAPushedScreenAndClearsATabRoot)
{
    // The screen was pushed over a root and could be popped, so staying on top is due to the tag
    // alone. The second segment gives the clearing a choice to undo.
    open({ segment("video"), segment("radio") }, 9);
    screen->didSelectedSegmentItemWithItem(segment("radio"));
    screen->txtSearch->setText("abc");
    screen->backOrClear();
    // Gives a pop time to finish, so the check of the top controller cannot pass too early.
    runFor(1);
    EXPECT_EQ(screen->navigationController()->topViewController(), screen) << "tag 9 never pops";
    EXPECT_EQ(screen->txtSearch->text(), "");
    EXPECT_EQ(screen->segmentType(), "video");
    EXPECT_EQ(actions().back(), "search-clear-clicked");

    auto tab = kit::Storyboard("Main").instantiate<SearchVideoViewController>(SearchVideoViewController::nibName);
    ASSERT_TRUE(tab);
    // Asking for the view loads it, and the condition is evaluated before the button is touched;
    // the button comes with the view.
    EXPECT_EQ(tab->view() ? tab->btnBack->tag() : 0, SearchVideoViewController::tabRootTag) << "the tab scene clears";

    open({}, 8);
    // Taken before going back, because a popped screen can no longer be asked for its navigation
    // controller.
    auto navigation = screen->navigationController();
    screen->backOrClear();
    runFor(1);
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_EQ(actions(), std::vector<std::string> { "search-back-clicked" });
}

TEST_F(SearchScreenTest, VideoRowPlaysAloneAndReports)
{
    open({ segment("video") });
    screen->searchKeyword("goal");
    pages->answer(std::vector<VideoItem> { searchVideo("a"), searchVideo("b") }, std::nullopt);
    // Each video is a section with its row at index 0, so { 1, 0 } is the second video.
    EXPECT_EQ(screen->resultTable().numberOfSections(*screen->tblSearch), 2);
    screen->resultTable().didSelectRow(*screen->tblSearch, { 1, 0 });
    // The entry shows list 0: a video from the results is handed over without the others.
    EXPECT_EQ(log, (std::vector<std::string> { "play b list 0", "track search-video-clicked Video b" }));
}

TEST_F(SearchScreenTest, HistoryThenRemoteHintsWithRecentMarks)
{
    useHints(Json { "B", "C" });
    CoreDataModel::shared().saveSearchKeyword("B");
    // Moves the test clock on, so the two entries have different times and "A" counts as the newer
    // one.
    clock->advance(1);
    CoreDataModel::shared().saveSearchKeyword("A");
    open({ segment("video") });
    // Two history entries are there first, and the two remote hints arrive later and make four. A
    // keyword found in both stays in the list twice.
    ASSERT_TRUE(runUntilDone([&] { return screen->keywords().keywordArray().size() == 4; }));
    EXPECT_EQ(screen->keywords().keywordArray(), (std::vector<std::string> { "A", "B", "B", "C" }));
    auto& table = *screen->tblSearch;
    table.reloadData();
    EXPECT_EQ(screen->resultTable().numberOfRows(table, 0), 4);
    EXPECT_EQ(screen->resultTable().heightForRow(table, { 0, 0 }), 44);
    EXPECT_EQ(screen->resultTable().heightForHeader(table, 0), 30);
    auto row = [&](int index) { return screen->resultTable().cellForRow(table, { 0, index }); };
    EXPECT_EQ(row(1)->textLabel()->text(), "B");
    EXPECT_TRUE(row(0)->accessoryView());
    EXPECT_TRUE(row(1)->accessoryView());
    // The mark follows the position and not the text: rows 0 and 1 are history, and row 2 reads
    // "B" too but comes from the hints.
    EXPECT_FALSE(row(2)->accessoryView()) << "the hint B is not a history row";

    // Tracking off: the hints alone, nothing deletable.
    CMSConfig::settings().isEnableTrackingKeySearch = false;
    open({ segment("video") });
    ASSERT_TRUE(runUntilDone([&] { return screen->keywords().keywordArray().size() == 2; }));
    EXPECT_EQ(screen->keywords().keywordArray(), (std::vector<std::string> { "B", "C" }));
    // The entries saved above are still stored but not listed, so row 0 is the hint "B" and cannot
    // be deleted.
    EXPECT_FALSE(screen->resultTable().canEditRow(*screen->tblSearch, { 0, 0 }));
}

TEST_F(SearchScreenTest, AnEmptyHintPathNeverReadsAndHintsOffShowNoList)
{
    useHints(Json { "X" });
    // Overrides the path useHints() has just set. The database itself stays reachable, so a
    // missing read can only come from the path.
    CMSConfig::settings().firebasePaths.keywordSearchHint = "";
    CoreDataModel::shared().saveSearchKeyword("A");
    open({ segment("video") });
    runFor(1);
    EXPECT_EQ(screen->keywords().keywordArray(), std::vector<std::string> { "A" });
    // Looks through every request the fake server received, as a list without "X" alone would not
    // prove that nothing was read.
    for (const auto& request : database->requests())
        EXPECT_EQ(request.path.find("hints"), std::string::npos) << request.path;

    CMSConfig::settings().isEnableSearchHint = false;
    open({ segment("video") });
    runFor(1);
    EXPECT_FALSE(screen->isShowingHints());
    // With hints switched off, typing must not ask for suggestions either.
    type("goal");
    EXPECT_TRUE(client->calls.empty()) << "no suggestions";
}

TEST_F(SearchScreenTest, SuggestionsReplaceTheResults)
{
    open({ segment("video") });
    screen->searchKeyword("goal");
    pages->answer(std::vector<VideoItem> { searchVideo("a") }, std::nullopt);
    // Results and hints share the table, so the arrival of the first result ends the hints.
    EXPECT_FALSE(screen->isShowingHints());
    client->calls.clear();
    type("x");
    // Only "x" is handed on: searchKeyword() did not put "goal" into the field.
    ASSERT_EQ(client->calls, std::vector<std::string> { "suggest x" });
    client->suggestionAnswer({});
    EXPECT_EQ(screen->results().videosArray().size(), 1u) << "an empty answer changes nothing";
    type("b");
    ASSERT_EQ(client->calls.back(), "suggest xb");
    client->suggestionAnswer({ "x factor", "xbox" });
    // A filled answer takes over the table: the results and the current keyword are dropped, and
    // the suggestions replace the keyword list as a whole.
    EXPECT_TRUE(screen->results().videosArray().empty());
    EXPECT_TRUE(screen->results().currentKeyword().empty());
    EXPECT_EQ(screen->keywords().keywordArray(), (std::vector<std::string> { "x factor", "xbox" }));

    // Choosing a suggestion fills the field, starts the search and is tracked with the text of the
    // row.
    screen->resultTable().didSelectRow(*screen->tblSearch, { 0, 1 });
    EXPECT_EQ(screen->txtSearch->text(), "xbox");
    EXPECT_EQ(screen->results().currentKeyword(), "xbox");
    EXPECT_EQ(log.back(), "track search-hint-clicked xbox");
}

TEST_F(SearchScreenTest, DeletingRemovesTheEntryOfTheRowShown)
{
    CoreDataModel::shared().saveSearchKeyword("old");
    // The different times put "new" at row 0 and "old" at row 1. The deletion of row 1 below
    // relies on this order.
    clock->advance(1);
    CoreDataModel::shared().saveSearchKeyword("new");
    open({ segment("video") });
    runFor(1);
    ASSERT_EQ(screen->keywords().keywordArray(), (std::vector<std::string> { "new", "old" }));
    EXPECT_TRUE(screen->resultTable().canEditRow(*screen->tblSearch, { 0, 1 }));
    screen->resultTable().commitEditingStyle(*screen->tblSearch, kit::TableViewCellEditingStyle::Delete, { 0, 1 });
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "new" });
    EXPECT_EQ(actions(), std::vector<std::string> { "remove-keysearch" });

    // Suggestions shown in place of the history: the row's own keyword is not a history entry.
    screen->keywords().applySuggestions({ "news", "newcastle" });
    // Row 0 now reads "news", while the first history entry is "new". A deletion by row number
    // would remove "new", so the history must be searched for the text of the row.
    screen->resultTable().commitEditingStyle(*screen->tblSearch, kit::TableViewCellEditingStyle::Delete, { 0, 0 });
    EXPECT_EQ(CoreDataModel::shared().loadSearchKeywords(), std::vector<std::string> { "new" });
}

TEST_F(SearchScreenTest, SoundSegmentShowsCategoriesThenSoundsAndPlaysThem)
{
    writeBundle("AppData/soundcategory", Json { { "section", { { "c1", { { "key", "cheers" }, { "title", "Cheers" }, { "priority", 1 } } } } } });
    writeBundle("AppData/sounditems", Json { { "cat", { { "g", { { { "channelID", "s1" }, { "channelName", "Horn" } } } } } } });
    open({ segment("sound") });
    // A single segment hides the bar but still decides what is searched, as the placeholder shows.
    EXPECT_EQ(screen->segmentItems().size(), 1u);
    EXPECT_EQ(screen->heightSegmentConstrait(), 0) << "one segment: no bar, still in charge";
    EXPECT_EQ(screen->txtSearch->placeholder, "Search sound effects");
    auto& table = *screen->tblSearch;
    // With an empty field the segment lists the categories from the bundle, and a search replaces
    // them with the sounds found.
    EXPECT_EQ(screen->resultTable().numberOfSections(table), 1) << "the bundled categories";
    auto row = std::dynamic_pointer_cast<SoundSearchHintViewCell>(screen->resultTable().cellForRow(table, { 0, 0 }));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Cheers");
    screen->resultTable().didSelectRow(table, { 0, 0 });
    // The event name ends with the key of the category, "cheers", and not with its title.
    EXPECT_EQ(actions(), std::vector<std::string> { "search-open-sound-category-cheers" });
    sink->clear();

    screen->txtSearch->setText("horn");
    screen->btnSearch_Clicked();
    ASSERT_EQ(screen->results().soundItems().size(), 1u);
    EXPECT_EQ(screen->resultTable().numberOfSections(table), 1);
    EXPECT_EQ(screen->resultTable().heightForRow(table, { 0, 0 }), 50);
    // Drops what the search may have reported, so the last check sees the tap alone.
    sink->clear();
    screen->resultTable().didSelectRow(table, { 0, 0 });
    // The list handed to the player holds the sounds found, here one, and the tapped sound also
    // becomes the item now playing.
    EXPECT_EQ(log.front(), "radio s1 of 1 at 0");
    const auto& current = AudioPlaybackModel::shared().nowPlaying();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->channelID, "s1");
    EXPECT_EQ(actions(), std::vector<std::string> { "search-open-sound" });
}

// Appearing under the full-screen player the screen leaves the banner to
// the player; over no player it shows it.
TEST_F(SearchScreenTest, UnderTheFullScreenPlayerItLeavesTheBannerAlone)
{
    using Asked = std::vector<std::string>;
    // The state is in force while the screen is opened, and the result lists what was asked of the
    // banner in that time. Both cases run the same opening, so the difference comes from the
    // player's state.
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::fullScreen, [this] { open(); }), Asked {});
    EXPECT_EQ(FakeVideoPlayer::chromeAskedWhile(stateOfVC::hidden, [this] { open(); }), Asked { "banner shown" });
}

} // namespace
