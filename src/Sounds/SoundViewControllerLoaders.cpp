// The sound board's loaders: which source fills the segments and the grid,
// chosen from the section item, the parent section, the selected segment
// and the opener's flags.
#include "Sounds/SoundViewController.h"

#include "Core/CMSConfig.h"
#include "Core/CoreDataModel.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Radio/RadioModel.h"
#include "Sounds/SoundFirebaseModel.h"
#include "Sounds/SoundModel.h"
#include "Views/LoadingOverlay.h"
#include "kit/cloud/DataSnapshot.h"

#include <iostream>
#include <sstream>

namespace {

constexpr const char* categoryFile = "soundcategory";
constexpr const char* soundItemsFile = "sounditems";
constexpr const char* soundListFile = "soundsmusic";

// Splits on "/": "a/b" gives two parts, "a//b" gives three with an empty middle one, and "a/"
// gives just "a", because getline yields nothing after a final separator. An empty key gives no
// parts, so test the size before indexing.
std::vector<std::string> splitKey(const std::string& key)
{
    std::vector<std::string> parts;
    std::stringstream stream(key);
    std::string part;
    while (std::getline(stream, part, '/'))
        parts.push_back(part);
    return parts;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// Covers the screen and starts a one-shot timer that uncovers it if nothing else does. A caller
// must still reach hideOverlay on its own exits, or the user waits out the whole time limit.
void SoundViewController::showOverlay()
{
    m_cover = LoadingOverlay::shared().showOverlay(false, *view());
    m_overlayShown = true;
    // Weak, so that a pending timer does not keep a closed screen alive.
    std::weak_ptr<SoundViewController> weak = self();
    // A read that never answers must not leave the screen covered.
    m_overlayTimeout = kit::Timer::scheduled(overlayTimeout, false, [weak](kit::Timer&) {
        if (auto screen = weak.lock())
            screen->hideOverlay();
    });
}

// Both the reply and the timer can end up here. The flag lets the first call take the cover away
// and turns a later one into a no-op.
void SoundViewController::hideOverlay()
{
    m_overlayTimeout.reset();
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    m_cover.hide();
}

// Calls reply only while the screen exists and no other segment was chosen since the read began.
// With no database root, or after such a change, reply is not called at all, so it must not hold
// cleanup that has to happen.
void SoundViewController::readOnce(const std::string& path, std::function<void(const kit::DataSnapshot&)> reply)
{
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    std::weak_ptr<SoundViewController> weak = self();
    // Copied now and compared when the snapshot arrives: a read begun at generation 4 is dropped
    // if the counter stands at 5 by then.
    const unsigned generation = m_segmentGeneration;
    root->child(path).observeSingleEvent(kit::DataEventType::value,
        [weak, generation, reply](const kit::DataSnapshot& snapshot) {
            auto screen = weak.lock();
            if (screen && screen->m_segmentGeneration == generation)
                reply(snapshot);
        });
}

void SoundViewController::loadSegmentItems()
{
    if (!sectionItem)
        return;
    if (!sectionItem->icon) {
        loadLocalSegmentItems();
        return;
    }
    // takeSegments appends, so old entries must go first. With "firebase" the list then stays
    // empty until the reply; an icon that is neither source leaves it empty.
    segmentItems.clear();
    if (*sectionItem->icon == "local")
        loadLocalSegmentItems();
    else if (*sectionItem->icon == "firebase")
        loadFirebaseSegmentItems();
}

namespace {
// The section item itself becomes the first segment, so two categories give three segments and an
// empty category list still gives one. sectionItem must be set, which loadSegmentItems checks
// before any source is read.
void takeSegments(SoundViewController& screen, const std::vector<PlaylistItem>& categories)
{
    screen.segmentItems.push_back(*screen.sectionItem);
    screen.segmentItems.insert(screen.segmentItems.end(), categories.begin(), categories.end());
    // A segment is already selected when the list is loaded again; then only the strip's height is
    // restored and setupSegment is not run a second time.
    if (screen.currentSegmentItem)
        screen.setSegmentHeigth(screen.maxHeaderHeight);
    else
        screen.setupSegment();
}
} // namespace

void SoundViewController::loadLocalSegmentItems()
{
    auto categories = SoundModel::loadCategories(categoryFile, sectionItem->key);
    // Only a missing result hides the strip. An empty category list goes on to takeSegments.
    if (!categories) {
        setSegmentHeigth(0);
        return;
    }
    takeSegments(*this, *categories);
    std::cout << "self.segmentItems count = " << segmentItems.size() << std::endl;
}

void SoundViewController::loadFirebaseSegmentItems()
{
    auto root = ShellOperations::shared().database();
    // A missing root and a key that gives no reference both end as nullopt, so the single test
    // below hides the strip for either.
    auto reference = root ? SoundFirebaseModel::categoriesReference(*root, sectionItem->key) : std::nullopt;
    if (!reference) {
        setSegmentHeigth(0);
        return;
    }
    std::weak_ptr<SoundViewController> weak = self();
    SoundFirebaseModel::fetchCategories(*reference, [weak](std::optional<std::vector<PlaylistItem>> categories) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (!categories)
            screen->setSegmentHeigth(0);
        else
            takeSegments(*screen, *categories);
    });
}

// The order of the tests matters. The missing section comes first because the later branches
// dereference it. isFromLcPlaylist comes before the favourites, so a "favorite" item opened with
// that flag is read from its type's file instead.
void SoundViewController::loadData()
{
    if (!sectionItem || sectionItem->key == "download")
        loadDownloadedSounds();
    else if (isFromLcPlaylist)
        loadTypeFileSounds(*sectionItem);
    else if (sectionItem->type == "sound" && sectionItem->key == "favorite")
        didLoadFavouriteSounds(RadioModel::getFavouriteChannels());
    else
        loadSectionSounds(*sectionItem);
}

void SoundViewController::loadDownloadedSounds()
{
    showSounds(CoreDataModel::shared().loadAudioRecordItems());
    // Reads soundItems after showSounds so that the message follows the new list, not the previous
    // one.
    messageView->setHidden(!soundItems.empty());
}

void SoundViewController::didLoadFavouriteSounds(const std::optional<std::vector<RadioItem>>& sounds)
{
    isHideMore = true;
    // No stored favourites counts as an empty list: the grid is cleared and the message appears,
    // where most other loaders would return and keep the old tiles.
    showSounds(sounds.value_or(std::vector<RadioItem>()));
    messageView->setHidden(!soundItems.empty());
}

void SoundViewController::loadSectionSounds(const PlaylistItem& item)
{
    std::cout << "section.type = " << item.type << std::endl;
    if (item.type == "sound") {
        // Keys with a slash are not looked up in the shared list, which is matched on a plain
        // type: key "rain" keeps the sounds whose type is "rain". A list that cannot be loaded
        // returns early, but one without a match still reaches showSounds, as an empty list.
        if (contains(item.key, "/"))
            return;
        auto list = SoundModel::loadSoundList(soundListFile);
        if (!list)
            return;
        std::vector<RadioItem> matching;
        for (const auto& sound : *list)
            if (sound.type == item.key)
                matching.push_back(sound);
        showSounds(std::move(matching));
    } else if (item.type == "carousel" || item.type == "banner") {
        loadItemSounds(item);
    } else {
        loadGroupSounds(item);
    }
}

// Tries the parent section, then the search flag, then the item's own key. A parent wins even if
// its icon names no known source, in which case nothing is loaded.
void SoundViewController::loadGroupSounds(const PlaylistItem& item)
{
    if (parentSection) {
        loadParentSectionSounds(*parentSection);
        return;
    }
    if (isFromSearch) {
        loadTypeFileSounds(item);
        return;
    }
    // A key such as "animals/birds" selects "birds" within "animals"; parts after the second are
    // ignored, and a key with fewer than two loads nothing.
    auto parts = splitKey(item.key);
    if (parts.size() < 2)
        return;
    if (auto sounds = SoundModel::loadCategoryGroup(soundItemsFile, parts[0], parts[1]))
        showSounds(std::move(*sounds));
}

void SoundViewController::loadParentSectionSounds(const PlaylistItem& parent)
{
    if (!parent.icon || !sectionItem)
        return;
    if (*parent.icon == "local") {
        if (auto sounds = SoundModel::loadSoundGroup(parent.key, sectionItem->key))
            showSounds(std::move(*sounds));
        return;
    }
    if (*parent.icon != "firebase")
        return;
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    std::optional<kit::DatabaseReference> reference;
    // For such a parent the item's note is the full database path, with the key standing in when
    // there is no note. Otherwise the path is built from the parent's key and the item's key.
    if (contains(parent.key, "sound-items"))
        reference = root->child(sectionItem->note.value_or(sectionItem->key));
    else
        reference = SoundFirebaseModel::soundItemsReference(*root, parent.key, sectionItem->key);
    showOverlay();
    // No fetch follows without a reference, so no reply would lift the cover that was just put up.
    if (!reference) {
        hideOverlay();
        return;
    }
    std::weak_ptr<SoundViewController> weak = self();
    const unsigned generation = m_segmentGeneration;
    SoundFirebaseModel::fetchSoundItems(*reference, [weak, generation](std::vector<RadioItem> sounds) {
        auto screen = weak.lock();
        if (!screen)
            return;
        // Comes before the generation test, because a reply whose list is dropped must still
        // uncover the screen.
        screen->hideOverlay();
        // The user chose another segment meanwhile: its list stands.
        if (screen->m_segmentGeneration != generation)
            return;
        screen->showSounds(std::move(sounds));
    });
}

// The icon picks the source when there is one; an unknown icon loads nothing except for a banner,
// which falls back to its bundle file. Without an icon, the form of the key decides between the
// cloud and the bundle.
void SoundViewController::loadItemSounds(const PlaylistItem& item)
{
    std::weak_ptr<SoundViewController> weak = self();
    if (item.icon) {
        if (*item.icon == "local") {
            loadLocalItemSounds(item);
        } else if (*item.icon == "firebase") {
            // The item is captured by value because the caller's reference may be gone when the
            // reply comes.
            readOnce(item.key, [weak, item](const kit::DataSnapshot& snapshot) {
                FirebaseDBModel::parseChannelList(snapshot, [weak, item](std::vector<RadioItem> sounds) {
                    auto screen = weak.lock();
                    if (!screen)
                        return;
                    // An empty cloud list falls back to the bundle file of the same key, so the
                    // cloud takes precedence only when it holds sounds.
                    if (sounds.empty())
                        screen->loadLocalItemSounds(item);
                    else
                        screen->showSounds(std::move(sounds));
                });
            });
        } else if (item.type == "banner") {
            loadLocalItemSounds(item);
        }
        return;
    }
    // Here a slash in the key only marks a cloud item; the path that is read is the note, and
    // without a note nothing is loaded.
    if (contains(item.key, "/")) {
        if (!item.note)
            return;
        readOnce(*item.note, [weak](const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseChannelList(snapshot, [weak](std::vector<RadioItem> sounds) {
                if (auto screen = weak.lock())
                    screen->showSounds(std::move(sounds));
            });
        });
        return;
    }
    if (auto sounds = SoundModel::loadCategorySoundItems(soundItemsFile, item.key, 0, true))
        showSounds(std::move(*sounds));
}

void SoundViewController::loadLocalItemSounds(const PlaylistItem& item)
{
    // The note counts as a group only under a parent section. Elsewhere it is ignored and the file
    // is loaded without a group.
    std::optional<std::string> group = parentSection ? item.note : std::nullopt;
    if (auto sounds = SoundModel::loadSoundFile(item.key, group))
        showSounds(std::move(*sounds));
}

// The file is named by the item's type, not its key.
void SoundViewController::loadTypeFileSounds(const PlaylistItem& item)
{
    if (auto value = SoundModel::loadFile(item.type))
        showSounds(SoundModel::parseAllSoundItems(*value));
}

// The segment's icon picks the branch, but for "local" and "firebase" the section item is what
// gets loaded, by its own icon, key and note. With another icon the section's key names the file
// and the segment's key the group. A segment without an icon loads nothing.
void SoundViewController::loadSegmentSounds()
{
    if (!sectionItem || !currentSegmentItem || !currentSegmentItem->icon)
        return;
    const std::string& icon = *currentSegmentItem->icon;
    if (icon == "local" || icon == "firebase") {
        loadItemSounds(*sectionItem);
        return;
    }
    if (auto sounds = SoundModel::loadSoundFile(sectionItem->key, currentSegmentItem->key)) {
        showSounds(std::move(*sounds));
        collectionDataView->scrollsToTop = true;
    }
}
