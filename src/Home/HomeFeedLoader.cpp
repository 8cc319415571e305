/*
 * Fills the home feed's lists, section by section, from video requests, web addresses, the
 * database and local data. loadHomeData picks a loading method by each section's type; the answers
 * are stored in m_lists, and changed() then tells the weakly held delegate. Video sections also
 * keep a page state by section index, which loadNextPage uses to ask for more and endPage uses to
 * report the end of a round. The generation number, raised by each full load, lets late answers
 * for the paged videos, the banner and the related videos be dropped. The lists and the delegate
 * are touched on the main thread.
 */
#include "Home/HomeFeedLoader.h"

#include "Core/CMSConfig.h"
#include "Core/ShellOperations.h"
#include "Core/FirebaseDBModel.h"
#include "Sports/Data/FootballAPIModel.h"
#include "Sports/Data/FootballDBModel.h"
#include "kit/base/Checks.h"
#include "kit/base/FirstFrame.h"
#include "kit/base/Log.h"
#include "kit/net/Url.h"
#include "Core/CoreDataModel.h"
#include "Core/Utils.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundModel.h"
#include "Video/YoutubeAPIModel.h"
#include "Video/YoutubeModel.h"
#include "kit/base/Queue.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/WeakBind.h"

#include <charconv>
#include <cmath>

namespace {

// A priority of zero or less takes a video out of the feed: of the priorities 2, 0 and -1 only the
// first stays, and the order of those left is unchanged.
std::vector<VideoItem> keptVideos(std::vector<VideoItem> videos)
{
    std::erase_if(videos, [](const VideoItem& video) { return video.priority <= 0; });
    return videos;
}

// Sorting happens here, before a caller cuts the list, so a limit keeps the head of the priority
// order and not just the first records read.
std::vector<RadioItem> parseRadioList(const std::vector<kit::Json>& records)
{
    std::vector<RadioItem> items;
    for (const auto& record : records)
        items.push_back(RadioModel::parseRadioItem(record));
    sortRadioItemsByPriority(items);
    return items;
}

} // namespace

HomeFeedLoader::HomeFeedLoader(std::vector<PlaylistItem> sections, std::shared_ptr<YoutubeModel> client,
    std::shared_ptr<YoutubeAPIModel> pageClient)
    : m_sections(std::move(sections))
    , m_homeOpenTime(kit::Date::now())
    , m_client(client ? std::move(client) : YoutubeModel::shared())
    , m_pageClient(pageClient ? std::move(pageClient) : YoutubeAPIModel::shared())
{
    // Each carousel gets an empty list under its key from the start, before its sounds arrive.
    // Lists go by key, not by index, so two carousels with the same key share one.
    for (const auto& section : m_sections)
        if (section.type == "carousel")
            m_lists.carouselSectionItems[section.key];
}

// Reads a section's note as a whole number. The entire text must be digits with an optional minus:
// "12" gives 12, while "12 items", an empty or absent note and a number too large for the type
// give the fallback. Negative values pass through, so a caller that needs a minimum applies it
// itself.
long long HomeFeedLoader::noteLimit(const std::optional<std::string>& note, long long fallback)
{
    long long value = fallback;
    if (note && !note->empty()) {
        const char* end = note->data() + note->size();
        long long parsed = 0;
        auto [at, error] = std::from_chars(note->data(), end, parsed);
        if (error == std::errc() && at == end)
            value = parsed;
    }
    return value;
}

// Decides whether another page can be asked for. An empty token ends the paging, and so does the
// token already held, which would otherwise fetch the same page again and again. After a full load
// the held token is empty, so "A" sets hasMore; if the next answer brings "A" once more, hasMore
// turns false.
void HomeFeedLoader::applyPageToken(SectionPage& page, const std::string& token)
{
    if (!token.empty() && token != page.nextPageToken) {
        page.nextPageToken = token;
        page.hasMore = true;
    } else {
        page.hasMore = false;
    }
}

bool HomeFeedLoader::isShouldLoadMore() const
{
    for (const auto& [index, page] : m_lists.videoPages)
        if (page.hasMore)
            return true;
    return false;
}

// Returns a reference, so an index without a page needs an empty list that outlives the call. A
// reference to a real page shows later changes, and appending or replacing videos invalidates
// iterators into it.
const std::vector<VideoItem>& HomeFeedLoader::sectionVideos(size_t section) const
{
    static const std::vector<VideoItem> none;
    auto page = m_lists.videoPages.find(section);
    return page == m_lists.videoPages.end() ? none : page->second.videos;
}

// An age equal to the limit counts as old enough: with a limit of 300, 299.9 seconds is floored to
// 299 and gives false, and 300.0 gives true. A true answer also restarts the clock, so asking
// again at once gives false.
bool HomeFeedLoader::restartAgeIfOlderThan(double seconds)
{
    // Whole seconds since the last full load.
    if (std::floor(kit::Date::now().timeIntervalSince(m_homeOpenTime)) < seconds)
        return false;
    m_homeOpenTime = kit::Date::now();
    return true;
}

void HomeFeedLoader::loadHomeData()
{
    KIT_ASSERT_MAIN_THREAD();
    m_homeOpenTime = kit::Date::now();
    // Answers compare the number they captured with this one: a video page asked for under 4 is
    // dropped once a new load makes it 5. It must rise before the requests below, which capture
    // it.
    ++m_generation;
    // The radio sections build their shared list afresh, in section order.
    for (const auto& section : m_sections)
        if (section.type == "local")
            m_lists.radioItems.clear();
    // The index is passed on where a section keeps state of its own, such as a video page or a
    // database observation; the other types write to a list found by type or key. A type not named
    // here loads nothing.
    for (size_t index = 0; index < m_sections.size(); ++index) {
        const PlaylistItem& section = m_sections[index];
        if (section.type == "playlist" || section.type == "channel")
            loadVideoSection(index, false);
        else if (section.type == "banner")
            loadBanner(section);
        else if (section.type == "related")
            loadRelated(section);
        else if (section.type == "recent")
            loadRecent();
        else if (section.type == "local")
            loadLocalRadio(section);
        else if (section.type == "live")
            loadLive(index, section);
        else if (section.type == "news")
            loadNews(section);
        else if (section.type == "schedule")
            loadSchedule(section);
        else if (section.type == "category")
            loadCategory(section);
        else if (section.type == "upnextmatches")
            loadUpcomingMatches(section);
        else if (section.type == "highlight")
            loadHighlight(index, section);
        else if (section.type == "firebase")
            loadFirebaseRadio(section.key);
        else if (section.type == "sound")
            loadSound(section);
        else if (section.type == "carousel")
            loadCarousel(section);
    }
}

// Asks for the next page of every video section that has one, and returns whether anything was
// asked. Sections still loading are passed over, so repeated calls while scrolling don't send the
// same token twice.
bool HomeFeedLoader::loadNextPage()
{
    KIT_ASSERT_MAIN_THREAD();
    bool asked = false;
    // loadVideoSection looks up an index that is already in the map, so it adds no entry while
    // this loop walks it.
    for (auto& [index, page] : m_lists.videoPages) {
        if (page.hasMore && !page.loading) {
            loadVideoSection(index, true);
            asked = true;
        }
    }
    if (asked)
        m_loadingData = true;
    return asked;
}

// Loads one page in two steps: the list of videos first, then their details through withDetails.
// storeVideoPage ends a page that brought videos, and endPage alone ends an empty one.
void HomeFeedLoader::loadVideoSection(size_t index, bool nextPage)
{
    const PlaylistItem section = m_sections[index];
    SectionPage& page = m_lists.videoPages[index];
    if (!nextPage) {
        // A full load starts the section over at its first page.
        page.nextPageToken.clear();
        page.hasMore = false;
    }
    page.loading = true;
    const std::string token = nextPage ? page.nextPageToken : std::string();
    const unsigned generation = m_generation;
    // Shared by the playlist and the channel request. An outdated answer returns without endPage,
    // because the loading flag by then belongs to the newer load. An empty answer leaves the
    // stored videos and the token as they are and only ends the loading.
    auto store = [generation, index, nextPage](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids, std::string next) {
        if (generation != self.m_generation)
            return;
        if (videos.empty()) {
            self.endPage(index);
            return;
        }
        // The details are a second request, and a full load may start while it runs, so the
        // generation is compared again before storing.
        self.withDetails(std::move(videos), ids,
            kit::weakBind(self, [generation, index, nextPage, next](HomeFeedLoader& loader, std::vector<VideoItem> detailed) {
                if (generation == loader.m_generation)
                    loader.storeVideoPage(index, std::move(detailed), next, nextPage);
            }));
    };
    if (section.type == "playlist") {
        // For a playlist the note is the page size, passed on as text; a channel section has a
        // fixed size of 10 and ignores its note.
        const std::string size = section.note.value_or("20");
        m_client->requestPlaylistVideos(section, token, size,
            kit::weakBind(*this, [store](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids, std::string next, PlaylistItem) {
                store(self, std::move(videos), std::move(ids), std::move(next));
            }));
    } else {
        m_client->requestChannelVideos(section.key, "10", token,
            kit::weakBind(*this, [store](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids, std::string next) {
                store(self, std::move(videos), std::move(ids), std::move(next));
            }));
    }
}

// The first page replaces the section's videos and a later one is added after them. The delegate
// hears of the new videos before endPage can report the end of the round.
void HomeFeedLoader::storeVideoPage(size_t index, std::vector<VideoItem> videos, const std::string& token, bool append)
{
    SectionPage& page = m_lists.videoPages[index];
    auto kept = keptVideos(std::move(videos));
    if (append)
        page.videos.insert(page.videos.end(), kept.begin(), kept.end());
    else
        page.videos = std::move(kept);
    applyPageToken(page, token);
    changed();
    endPage(index);
}

// Marks one section as done and reports the end only when no section is loading. If sections 0 and
// 3 were asked for and 0 answers first, the loop finds 3 still loading and returns; the answer of
// 3 then sends feedDidEndPage. The flag is cleared before the call, so one round is reported once,
// and a full load with no page round pending is not reported.
void HomeFeedLoader::endPage(size_t index)
{
    m_lists.videoPages[index].loading = false;
    for (const auto& [other, page] : m_lists.videoPages)
        if (page.loading)
            return;
    if (m_loadingData) {
        m_loadingData = false;
        if (auto delegate = m_delegate.lock())
            delegate->feedDidEndPage();
    }
}

// With no ids there is nothing to look up, so the videos go to the callback at once, before this
// method returns. Otherwise the callback is handed to the detail request, so callers must not
// count on either timing.
void HomeFeedLoader::withDetails(std::vector<VideoItem> videos, const std::string& ids,
    kit::OnceCallback<void(std::vector<VideoItem>)> store)
{
    if (ids.empty()) {
        store(std::move(videos));
        return;
    }
    m_client->loadVideoDetail(std::move(videos), ids, std::move(store)).detach();
}

// The note "channel" makes the key a channel; any other note, or none, makes the section a
// playlist. Either way 10 videos are asked for and the page token is ignored, as the banner has no
// further pages. An empty answer leaves the earlier banner in place.
void HomeFeedLoader::loadBanner(const PlaylistItem& section)
{
    const unsigned generation = m_generation;
    auto store = [generation](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids) {
        if (videos.empty() || generation != self.m_generation)
            return;
        self.withDetails(std::move(videos), ids, kit::weakBind(self, [generation](HomeFeedLoader& loader, std::vector<VideoItem> detailed) {
            if (generation != loader.m_generation)
                return;
            loader.m_lists.bannerItems = keptVideos(std::move(detailed));
            loader.changed();
        }));
    };
    if (section.note == "channel") {
        m_client->requestChannelVideos(section.key, "10", "",
            kit::weakBind(*this, [store](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids, std::string) {
                store(self, std::move(videos), std::move(ids));
            }));
    } else {
        m_client->requestPlaylistVideos(section, "", "10",
            kit::weakBind(*this, [store](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids, std::string, PlaylistItem) {
                store(self, std::move(videos), std::move(ids));
            }));
    }
}

// The last played video's id is the starting point, and the section's key stands in when no id is
// stored. Unlike the banner, the result isn't filtered by priority.
void HomeFeedLoader::loadRelated(const PlaylistItem& section)
{
    const std::string videoId = kit::UserDefaults::standard().stringForKey(recentPlayedKey).value_or(section.key);
    const unsigned generation = m_generation;
    m_client->requestRelatedVideos(videoId, "",
        kit::weakBind(*this, [generation](HomeFeedLoader& self, std::vector<VideoItem> videos, std::string ids, std::string) {
            if (videos.empty() || generation != self.m_generation)
                return;
            self.withDetails(std::move(videos), ids, kit::weakBind(self, [generation](HomeFeedLoader& loader, std::vector<VideoItem> detailed) {
                if (generation != loader.m_generation)
                    return;
                loader.m_lists.relatedVideoItems = std::move(detailed);
                loader.changed();
            }));
        }));
}

// Brings back the last played video from its stored id. Without an id nothing is requested, and a
// lookup that finds no video leaves the current one alone.
void HomeFeedLoader::loadRecent()
{
    const auto videoId = kit::UserDefaults::standard().stringForKey(recentPlayedKey);
    if (!videoId || videoId->empty())
        return;
    auto storeSingle = [](HomeFeedLoader& self, std::optional<VideoItem> video) {
        if (!video)
            return;
        self.m_lists.recentPlayedVideo = std::move(video);
        self.changed();
    };
    // This setting decides whether the watch page is tried at all; without it the single request
    // to m_client is the only source.
    if (!CMSConfig::settings().youtubeAPI.videoURL) {
        m_client->requestSingleVideo(*videoId, kit::weakBind(*this, storeSingle));
        return;
    }
    // The watch page first; the data API when the page gives nothing.
    m_pageClient->fetchVideoDetail(*videoId,
        kit::weakBind(*this, [id = *videoId, storeSingle](HomeFeedLoader& self, std::optional<VideoItem> video) {
            if (video) {
                storeSingle(self, std::move(video));
                return;
            }
            self.m_client->requestSingleVideo(id, kit::weakBind(self, storeSingle));
        }));
}

// The keys "all" and "news" read the same channels and replace the radio list, while "sports" adds
// to it. That is why loadHomeData empties the list first: otherwise each reload would add the
// sports channels again. An unknown key or an empty source changes nothing.
void HomeFeedLoader::loadLocalRadio(const PlaylistItem& section)
{
    std::vector<kit::Json> records;
    if (section.key == "all" || section.key == "news")
        records = RadioModel::ukChannelsJSON();
    else if (section.key == "sports")
        records = RadioModel::sportsChannelsJSON();
    else if (section.key == "music")
        records = RadioModel::popMusicChannelsJSON();
    else
        return;
    if (records.empty())
        return;
    if (section.key == "all" || section.key == "news")
        KIT_LOG_INFO() << "Number of items is: " << records.size();
    // The tests run from left to right, so the kind is read as text only from an object that has
    // it as a string; records without one are removed too.
    if (section.key == "news")
        std::erase_if(records, [&](const kit::Json& record) {
            return !record.is_object() || !record.contains("kind") || !record["kind"].is_string()
                || record["kind"].get<std::string>() != section.key;
        });
    auto items = parseRadioList(records);
    // The minimum is applied before the cast to an unsigned type: a note of "-3" becomes 1, where
    // the cast alone would make a huge limit that cuts nothing. A note of "4" with ten channels
    // keeps the first four by priority.
    if (section.key == "sports") {
        // At least one channel, whatever the note.
        const auto limit = static_cast<size_t>(std::max<long long>(noteLimit(section.note, defaultSportsLimit), 1));
        if (items.size() > limit)
            items.resize(limit);
        m_lists.radioItems.insert(m_lists.radioItems.end(), items.begin(), items.end());
    } else {
        m_lists.radioItems = std::move(items);
    }
    changed();
}

// The common last step of storing a list. It asserts the main thread, so callbacks from elsewhere
// must be moved there before they store, as readUpcomingMatches does.
void HomeFeedLoader::changed()
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto delegate = m_delegate.lock())
        delegate->feedDidChange();
}

// The earlier observation is dropped before anything else, so none is left behind when the path
// gives no node or automatic reloading is off. With reloading on, each change in the database goes
// through didUpdateLiveVideos; with it off, the list is read once and stored without the new list
// notice.
void HomeFeedLoader::loadLive(size_t index, const PlaylistItem& section)
{
    m_observers.erase(index);
    auto child = databaseChild(section.key);
    if (!child)
        return;
    auto node = *child;
    auto deliver = kit::weakBind(*this, [](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot, kit::weakBind(self, &HomeFeedLoader::didUpdateLiveVideos));
    });
    if (CMSConfig::settings().isEnableAutoReload) {
        m_observers[index] = node.observe(kit::DataEventType::value, deliver);
        return;
    }
    node.observeSingleEvent(kit::DataEventType::value, kit::weakBind(*this, [](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
        FootballDBModel::loadLiveVideos(snapshot, kit::weakBind(self, [](HomeFeedLoader& loader, std::vector<VideoItem> videos) {
            loader.m_lists.liveItems = std::move(videos);
            loader.changed();
        }));
    }));
}

// An empty list is stored too, which clears the live section, but it is never announced as new.
// The notice also waits until newLiveListSeconds have passed since the last load or age restart,
// so the observation's first answer, soon after loading, normally only refreshes the feed.
void HomeFeedLoader::didUpdateLiveVideos(std::vector<VideoItem> videos)
{
    m_lists.liveItems = std::move(videos);
    changed();
    if (m_lists.liveItems.empty())
        return;
    const double seconds = std::floor(kit::Date::now().timeIntervalSince(m_homeOpenTime));
    auto delegate = m_delegate.lock();
    if (seconds >= newLiveListSeconds && delegate)
        delegate->feedHasNewLiveList();
}

bool HomeFeedLoader::isWebAddress(const std::string& text)
{
    auto url = kit::Url::fromString(text);
    return url && (url->scheme() == "http" || url->scheme() == "https");
}

// Gives the node for a path, or nothing when there is no database, the path is empty or the node
// is invalid; callers then skip the section. A root set on the loader takes precedence over the
// shared one.
std::optional<kit::DatabaseReference> HomeFeedLoader::databaseChild(const std::string& path) const
{
    auto root = m_databaseRoot ? m_databaseRoot : ShellOperations::shared().database();
    if (!root || path.empty())
        return std::nullopt;
    auto node = root->child(path);
    if (!node.isValid())
        return std::nullopt;
    return node;
}

// A key that contains "http" is taken as an address and is never tried as a database path:
// "http-news" fails isWebAddress and loads nothing. Other keys are paths, of which the last 20
// entries are read. An empty result keeps the news already shown.
void HomeFeedLoader::loadNews(const PlaylistItem& section)
{
    auto store = [](HomeFeedLoader& self, std::vector<NewsItem> items) {
        if (items.empty())
            return;
        self.m_lists.newsItems = std::move(items);
        self.changed();
    };
    if (section.key.find("http") != std::string::npos) {
        if (isWebAddress(section.key))
            FootballAPIModel::getNews(section.key, kit::weakBind(*this, store)).detach();
        return;
    }
    auto node = databaseChild(section.key);
    if (!node)
        return;
    node->queryLimitedToLast(20).observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [store](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseNewsList(snapshot, kit::weakBind(self, store));
        }));
}

// Only the note "euro" uses the key, as the address of the rounds' matches; otherwise the general
// schedule is fetched. The result goes to scheduleMatches, the same list the upcoming matches
// fill, so the later answer replaces the earlier one, even with an empty list.
void HomeFeedLoader::loadSchedule(const PlaylistItem& section)
{
    auto store = kit::weakBind(*this, [](HomeFeedLoader& self, std::vector<std::shared_ptr<Match>> matches) {
        self.m_lists.scheduleMatches = std::move(matches);
        self.changed();
    });
    if (section.note == "euro") {
        if (isWebAddress(section.key))
            FootballAPIModel::getRoundMatches(section.key, store).detach();
        return;
    }
    FootballAPIModel::getScheduleMatches(store).detach();
}

void HomeFeedLoader::loadCategory(const PlaylistItem& section)
{
    if (!isWebAddress(section.key))
        return;
    FootballAPIModel::getScheduleRounds(section.key, kit::weakBind(*this, [](HomeFeedLoader& self, std::vector<PlaylistItem> rounds) {
        self.m_lists.roundItems = std::move(rounds);
        self.changed();
    })).detach();
}

// The section is copied into the callback, as the caller's reference need not hold by the time it
// runs.
void HomeFeedLoader::loadUpcomingMatches(const PlaylistItem& section)
{
    // The list comes after the first frame: reading it (the reminders set,
    // each kick-off moved into the device zone, the date library's first
    // use) would share the processors with drawing that frame, and a quick
    // local read would at times land in the frame, with its cards to draw.
    kit::firstFrame().afterShown(kit::weakBind(*this, [section](HomeFeedLoader& self) { self.readUpcomingMatches(section); }));
}

void HomeFeedLoader::readUpcomingMatches(const PlaylistItem& section)
{
    auto node = databaseChild(section.key);
    if (!node)
        return;
    const long long limit = noteLimit(section.note, defaultUpcomingLimit);
    // Two limits apply: the query reads at most the first 50 entries, and the number from the note
    // is passed along with the snapshot.
    node->queryLimitedToFirst(50).observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [limit](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
            auto store = kit::weakBind(self, [](HomeFeedLoader& loader, std::vector<std::shared_ptr<Match>> matches) {
                loader.m_lists.scheduleMatches = std::move(matches);
                loader.changed();
            });
            FootballDBModel::loadUpcomingMatches(snapshot, std::make_shared<std::vector<std::shared_ptr<Match>>>(), limit,
                [store](std::vector<std::shared_ptr<Match>> matches) {
                    // The reminder lookup may answer off the main queue: the
                    // loader is reached on the main queue only.
                    kit::mainQueue().async([store, matches = std::move(matches)]() mutable { store(std::move(matches)); });
                });
        }));
}

// Dropping the observation first also covers a key that is an address, which sets no new one. A
// database key is observed for changes whatever the automatic reload setting, and its videos go
// through the same store as the web answer. An empty list keeps the highlights already shown.
void HomeFeedLoader::loadHighlight(size_t index, const PlaylistItem& section)
{
    m_observers.erase(index);
    auto store = [](HomeFeedLoader& self, std::vector<VideoItem> videos) {
        if (videos.empty())
            return;
        self.m_lists.highlightItems = std::move(videos);
        self.changed();
    };
    if (section.key.find("http") != std::string::npos) {
        if (isWebAddress(section.key))
            FootballAPIModel::getFootballDatasource(section.key, section.note.value_or("16"),
                kit::weakBind(*this, [store](HomeFeedLoader& self, std::vector<VideoItem> videos, bool) { store(self, std::move(videos)); })).detach();
        return;
    }
    auto node = databaseChild(section.key);
    if (!node)
        return;
    m_observers[index] = node->observe(kit::DataEventType::value,
        kit::weakBind(*this, [store](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
            FootballDBModel::loadPriorityVideos(snapshot, kit::weakBind(self, store));
        }));
}

// Reads a channel list once and hands it to the given store together with the loader, which lets
// the sound and carousel sections share the reading and differ only in where the items go. A path
// without a node never calls the store.
void HomeFeedLoader::readChannelList(const std::string& path, std::function<void(HomeFeedLoader&, std::vector<RadioItem>)> store)
{
    auto node = databaseChild(path);
    if (!node)
        return;
    node->observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [store](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseChannelList(snapshot, kit::weakBind(self, store));
        }));
}

void HomeFeedLoader::loadFirebaseRadio(const std::string& key)
{
    auto node = databaseChild(key);
    if (!node)
        return;
    // Sent only after the node is found, so a bad key can't leave the delegate waiting. The
    // matching false comes with the parsed list, just before it is stored.
    if (auto delegate = m_delegate.lock())
        delegate->feedLoadsDatabaseRadio(true);
    node->observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [](HomeFeedLoader& self, const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseRadioList(snapshot, kit::weakBind(self, [](HomeFeedLoader& loader, std::vector<RadioItem> items) {
                if (auto delegate = loader.m_delegate.lock())
                    delegate->feedLoadsDatabaseRadio(false);
                loader.m_lists.radioItems = std::move(items);
                loader.changed();
            }));
        }));
}

// The icon chooses the source. Without one, the note is a database path; with "local", an empty
// key means the sound list named by the note, and any other key names a file whose sounds are all
// taken. Other icons load nothing. Local sounds are stored before this method returns, so the
// delegate may be called while loadHomeData is still running.
void HomeFeedLoader::loadSound(const PlaylistItem& section)
{
    auto store = [](HomeFeedLoader& self, std::vector<RadioItem> items) {
        self.m_lists.soundItems = std::move(items);
        self.changed();
    };
    if (!section.icon) {
        if (section.note)
            readChannelList(*section.note, store);
        return;
    }
    if (*section.icon != "local")
        return;
    if (section.key.empty()) {
        if (!section.note)
            return;
        if (auto items = SoundModel::loadSoundList(*section.note))
            store(*this, std::move(*items));
        return;
    }
    if (!Utils::appDataJSONPath(section.key))
        return;
    if (auto value = SoundModel::loadFile(section.key))
        store(*this, SoundModel::parseAllSoundItems(*value));
}

// The key is copied into the store, so a late database answer still reaches its own carousel's
// list. An absent or empty icon is treated like "firebase", with the note as the path.
void HomeFeedLoader::loadCarousel(const PlaylistItem& section)
{
    const std::string key = section.key;
    auto store = [key](HomeFeedLoader& self, std::vector<RadioItem> items) {
        self.m_lists.carouselSectionItems[key] = std::move(items);
        self.changed();
    };
    const std::string icon = section.icon.value_or("");
    if (icon.empty() || icon == "firebase") {
        if (section.note && (icon.empty() || !section.note->empty()))
            readChannelList(*section.note, store);
    } else if (icon == "local") {
        // A note with text picks the sounds by that note, with 50 as the number passed; without it
        // the section's key picks them from "sounditems", with 20. A failed read leaves the
        // carousel's list unchanged.
        auto items = section.note && !section.note->empty() ? SoundModel::loadSoundItems(*section.note, 50, false)
                                                            : SoundModel::loadCategorySoundItems("sounditems", key, 20, false);
        if (items)
            store(*this, std::move(*items));
    } else if (icon == "download") {
        // Shown at the next reload.
        m_lists.carouselSectionItems[key] = CoreDataModel::shared().loadAudioRecordItems();
    }
}
