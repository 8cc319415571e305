// HomeFeedLoader: the home feed's section loaders for its video and radio
// sections; the feed screen owns one and shows its lists.
//
// loadHomeData() starts one load per section item, by type: "banner" (10
// videos of a playlist, or of a channel when the note is "channel"),
// "playlist" (pages of the note's size, else 20), "channel" (pages of 10),
// "related" (videos related to the last played video, else to the key),
// "recent" (the last played video) and "local" radio lists ("all",
// "sports" limited by the note, else 10, "music", "news") and "live"
// (the database child `key`, watched while the setting isEnableAutoReload
// is on, else read once), "news" (a web address, else the last 20 entries
// of a database child; an empty answer keeps the list), "schedule"
// (fixtures, or a round's matches from the key when the note is "euro"),
// "category" (rounds from the key) and "upnextmatches" (the first 50
// entries of a database child, limited by the note, else 20). A key is
// fetched from the web only when it is an http(s) address; database keys
// go through kit/cloud's path checks. "highlight" (the football
// datasource at a web key, else a watched database child; empty answers
// keep the list), "firebase" radio (a database child), "sound" and
// "carousel" (bundle lists by `icon`, a database child named by the note,
// or, for a "download" carousel, the downloaded audio) complete the set.
// Other types load nothing here.
//
// Each "playlist" and "channel" section keeps its own list and page token:
// a full load asks for the first page and replaces the list, loadNextPage()
// asks every section that has a further page for it and appends. Details
// (counts, durations) are loaded before a page is stored, and only videos
// with a priority above 0 are kept. Every store tells the delegate
// (feedDidChange); a page that ends (stored, empty or failed) clears
// isLoadingData() and tells feedDidEndPage, so a spinner always stops. The client answers on the main
// queue and the loader binds itself weakly. Main thread only.
#pragma once

#include "Core/Match.h"
#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Core/VideoItem.h"
#include "kit/base/Date.h"
#include "kit/base/OnceCallback.h"
#include "kit/cloud/DatabaseObservation.h"
#include "kit/cloud/DatabaseReference.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class YoutubeModel;
class YoutubeAPIModel;

class HomeFeedLoader : public std::enable_shared_from_this<HomeFeedLoader> {
public:
    static constexpr const char* recentPlayedKey = "VideoRecentPlayedKey";
    static constexpr long long defaultSportsLimit = 10;

    // One "playlist" or "channel" section's videos and paging.
    struct SectionPage {
        std::vector<VideoItem> videos;
        std::string nextPageToken;
        bool hasMore = false;
        bool loading = false;
    };

    explicit HomeFeedLoader(std::vector<PlaylistItem> sections, std::shared_ptr<YoutubeModel> client = nullptr,
        std::shared_ptr<YoutubeAPIModel> pageClient = nullptr);

    const std::vector<PlaylistItem>& sections() const { return m_sections; }

    // The lists, by section type.
    struct Lists {
        std::map<size_t, SectionPage> videoPages; // "playlist" and "channel", by section index
        std::vector<VideoItem> bannerItems;
        std::vector<VideoItem> relatedVideoItems;
        std::optional<VideoItem> recentPlayedVideo;
        std::vector<RadioItem> radioItems;
        std::vector<VideoItem> liveItems;
        std::vector<NewsItem> newsItems;
        std::vector<std::shared_ptr<Match>> scheduleMatches;
        std::vector<PlaylistItem> roundItems;
        std::vector<VideoItem> highlightItems;
        std::vector<RadioItem> soundItems;
        // "carousel" sections' sounds, by section key; every carousel starts empty.
        std::map<std::string, std::vector<RadioItem>> carouselSectionItems;
    };
    const Lists& lists() const { return m_lists; }
    // A "playlist" or "channel" section's videos so far; none for any other.
    const std::vector<VideoItem>& sectionVideos(size_t section) const;
    // Replaces every list at once, telling nobody (a screen shown with
    // lists of its own, as in tests and previews).
    void fillLists(Lists lists) { m_lists = std::move(lists); }
    // The video the player last played, shown by the "recent" section.
    void setRecentPlayedVideo(std::optional<VideoItem> video) { m_lists.recentPlayedVideo = std::move(video); }

    // When the last full load started (the loader's creation before any).
    const kit::Date& homeOpenTime() const { return m_homeOpenTime; }
    // True when the feed is at least `seconds` whole seconds old; its age
    // then counts again from now.
    bool restartAgeIfOlderThan(double seconds);
    // A page is on its way.
    bool isLoadingData() const { return m_loadingData; }

    // What the feed's screen hears of the loads; held weakly.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // A list was stored.
        virtual void feedDidChange() = 0;
        // A page ended (stored, empty or failed): the spinner stops.
        virtual void feedDidEndPage() = 0;
        // A watched live list arrived with videos 5 seconds or more after
        // the last full load.
        virtual void feedHasNewLiveList() = 0;
        // A "firebase" radio read starts (true) or its list arrived (false).
        virtual void feedLoadsDatabaseRadio(bool loading) = 0;
    };
    void setDelegate(std::weak_ptr<Delegate> delegate) { m_delegate = std::move(delegate); }
    // The database root; the shell's until one is set.
    void setDatabaseRoot(kit::DatabaseReference root) { m_databaseRoot = std::move(root); }
    static constexpr double newLiveListSeconds = 5;

    void loadHomeData();
    // Further pages of the sections that have one; false when none has.
    bool loadNextPage();
    bool isShouldLoadMore() const;

    // The page-token rule: a new, non-empty token is stored and means a
    // further page; an empty or repeated one means the last page.
    static void applyPageToken(SectionPage& page, const std::string& token);
    // A section's note as a decimal count; the default when missing or not
    // a number.
    static long long noteLimit(const std::optional<std::string>& note, long long fallback);

private:
    void loadVideoSection(size_t index, bool nextPage);
    void loadBanner(const PlaylistItem& section);
    void loadRelated(const PlaylistItem& section);
    void loadRecent();
    void loadLocalRadio(const PlaylistItem& section);
    void loadLive(size_t index, const PlaylistItem& section);
    void didUpdateLiveVideos(std::vector<VideoItem> videos);
    void loadNews(const PlaylistItem& section);
    void loadSchedule(const PlaylistItem& section);
    void loadCategory(const PlaylistItem& section);
    void loadUpcomingMatches(const PlaylistItem& section);
    void readUpcomingMatches(const PlaylistItem& section);
    void loadHighlight(size_t index, const PlaylistItem& section);
    void loadFirebaseRadio(const std::string& key);
    void loadSound(const PlaylistItem& section);
    void loadCarousel(const PlaylistItem& section);
    // One read of a database child's channel list.
    void readChannelList(const std::string& path, std::function<void(HomeFeedLoader&, std::vector<RadioItem>)> store);
    std::optional<kit::DatabaseReference> databaseChild(const std::string& path) const;

public:
    static constexpr long long defaultUpcomingLimit = 20;
    // True for an absolute http(s) address.
    static bool isWebAddress(const std::string& text);

private:
    void storeVideoPage(size_t index, std::vector<VideoItem> videos, const std::string& token, bool append);
    void endPage(size_t index);
    // Details for the ids, then `store` with the detailed list.
    void withDetails(std::vector<VideoItem> videos, const std::string& ids,
        kit::OnceCallback<void(std::vector<VideoItem>)> store);
    void changed();

    std::vector<PlaylistItem> m_sections;
    Lists m_lists;
    kit::Date m_homeOpenTime;
    bool m_loadingData = false;
    std::optional<kit::DatabaseReference> m_databaseRoot;
    std::weak_ptr<Delegate> m_delegate;
    std::shared_ptr<YoutubeModel> m_client;
    std::shared_ptr<YoutubeAPIModel> m_pageClient;
    // Bumped by every full load: answers of an earlier load are dropped.
    unsigned m_generation = 0;
    // One watcher per watched section, replaced by each full load.
    std::map<size_t, kit::DatabaseObservation> m_observers;
};
