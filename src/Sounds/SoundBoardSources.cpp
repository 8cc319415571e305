/*
 * Finds a sound board's segments and sounds and hands them to the delegate through takeSegments,
 * noSegments and found. loadSectionSounds routes by the section's type: a sound section filters
 * one bundled list, a carousel or banner goes to loadItemSounds, and other types go to
 * loadGroupSounds, where a parent, a search origin or the key picks the source. Cloud reads of
 * sounds note m_segmentGeneration when they start and compare it when the database answers, so
 * segmentChanged() has to run before the new segment's load; called after it, it would make that
 * load's own reply stale.
 */
#include "Sounds/SoundBoardSources.h"

#include "Core/CoreDataModel.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Sounds/SoundFirebaseModel.h"
#include "Sounds/SoundModel.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/DataSnapshot.h"

#include <sstream>

namespace {

constexpr const char* soundBoardCategoryFile = "soundcategory";
constexpr const char* soundBoardItemsFile = "sounditems";
constexpr const char* soundBoardListFile = "soundsmusic";

// "animals/dogs" gives {"animals", "dogs"}. An empty key gives no parts at all, a leading slash
// gives an empty first part, and a trailing slash adds none, so callers must check the size before
// indexing.
std::vector<std::string> splitSoundKey(const std::string& key)
{
    std::vector<std::string> parts;
    std::stringstream stream(key);
    std::string part;
    while (std::getline(stream, part, '/'))
        parts.push_back(part);
    return parts;
}

bool soundKeyContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

SoundBoardSources::SoundBoardSources() { KIT_ASSERT_MAIN_THREAD(); }

SoundBoardSources::~SoundBoardSources() { hideOverlay(); }

void SoundBoardSources::showOverlay()
{
    // Without a delegate or a view to cover nothing is shown and no timer starts; the read itself
    // goes on.
    auto owner = delegate.lock();
    auto view = owner ? owner->soundSourcesCoverView() : nullptr;
    if (!view)
        return;
    m_cover = LoadingOverlay::shared().showOverlay(false, *view);
    m_overlayShown = true;
    // A read that never answers must not leave the screen covered.
    m_overlayTimeout = kit::Timer::scheduled(overlayTimeout, false,
        kit::weakBind(*this, [](SoundBoardSources& sources, kit::Timer&) { sources.hideOverlay(); }));
}

void SoundBoardSources::hideOverlay()
{
    // The timer goes even when no cover is up. The flag then lets each shown cover be hidden once,
    // so the reply, the time-out and the destructor can all call this in any order.
    m_overlayTimeout.reset();
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    m_cover.hide();
}

void SoundBoardSources::readOnce(const std::string& path, kit::OnceCallback<void(const kit::DataSnapshot&)> reply)
{
    // With no database the reply is dropped uncalled, so a caller cannot count on it for clean-up.
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    // Taken when the read starts and held by value. A read started at generation 3 is dropped if
    // segmentChanged() has made it 4 by the time the snapshot arrives.
    const unsigned generation = m_segmentGeneration;
    root->child(path).observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [generation, reply = std::move(reply)](SoundBoardSources& sources,
                                 const kit::DataSnapshot& snapshot) mutable {
            if (sources.m_segmentGeneration == generation)
                reply(snapshot);
        }));
}

// The delegate is locked anew for each result, as the screen may go between a request and its
// reply; the result is then dropped.
void SoundBoardSources::takeSegments(const std::vector<PlaylistItem>& categories)
{
    if (auto owner = delegate.lock())
        owner->soundSourcesDidFindSegments(categories);
}

void SoundBoardSources::noSegments()
{
    if (auto owner = delegate.lock())
        owner->soundSourcesFoundNoSegments();
}

void SoundBoardSources::found(std::vector<RadioItem> sounds)
{
    if (auto owner = delegate.lock())
        owner->soundSourcesDidFindSounds(std::move(sounds));
}

void SoundBoardSources::loadLocalSegmentItems(const PlaylistItem& section)
{
    // Only a failed load closes the strip. A list that loads but is empty still goes to
    // takeSegments.
    auto categories = SoundModel::loadCategories(soundBoardCategoryFile, section.key);
    if (!categories) {
        noSegments();
        return;
    }
    takeSegments(*categories);
}

void SoundBoardSources::loadFirebaseSegmentItems(const PlaylistItem& section)
{
    auto root = ShellOperations::shared().database();
    auto reference = root ? SoundFirebaseModel::categoriesReference(*root, section.key) : std::nullopt;
    if (!reference) {
        noSegments();
        return;
    }
    SoundFirebaseModel::fetchCategories(*reference,
        kit::weakBind(*this, [](SoundBoardSources& sources, std::optional<std::vector<PlaylistItem>> categories) {
            if (!categories)
                sources.noSegments();
            else
                sources.takeSegments(*categories);
        }));
}

// Returns the records to the caller directly instead of telling the delegate, so it needs no
// instance.
std::vector<RadioItem> SoundBoardSources::downloadedSounds() { return CoreDataModel::shared().loadAudioRecordItems(); }

void SoundBoardSources::loadSectionSounds(const SoundBoardSection& board)
{
    const PlaylistItem& item = board.section;
    KIT_LOG_INFO() << "section.type = " << item.type;
    if (item.type == "sound") {
        // For this type a key holding a slash loads nothing; the key is compared below with each
        // sound's type.
        if (soundKeyContains(item.key, "/"))
            return;
        auto list = SoundModel::loadSoundList(soundBoardListFile);
        if (!list)
            return;
        std::vector<RadioItem> matching;
        for (const auto& sound : *list)
            if (sound.type == item.key)
                matching.push_back(sound);
        // Passed on even when no sound matched, so the delegate then gets an empty list.
        found(std::move(matching));
    } else if (item.type == "carousel" || item.type == "banner") {
        loadItemSounds(board);
    } else {
        loadGroupSounds(item, board);
    }
}

void SoundBoardSources::loadGroupSounds(const PlaylistItem& item, const SoundBoardSection& board)
{
    // The order matters: a parent decides the source even for a section that came from search, and
    // the key is split only when neither applies.
    if (board.parent) {
        loadParentSectionSounds(*board.parent, board.section);
        return;
    }
    if (board.fromSearch) {
        loadTypeFileSounds(item);
        return;
    }
    // The first two parts name the category and its group: "animals/dogs/small" reads group "dogs"
    // of "animals" and ignores the rest. A key with one part loads nothing.
    auto parts = splitSoundKey(item.key);
    if (parts.size() < 2)
        return;
    if (auto sounds = SoundModel::loadCategoryGroup(soundBoardItemsFile, parts[0], parts[1]))
        found(std::move(*sounds));
}

void SoundBoardSources::loadParentSectionSounds(const PlaylistItem& parent, const PlaylistItem& section)
{
    // The parent's icon field serves as a tag for the data source here, not as a picture. A
    // missing or unknown tag loads nothing.
    if (!parent.icon)
        return;
    if (*parent.icon == "local") {
        if (auto sounds = SoundModel::loadSoundGroup(parent.key, section.key))
            found(std::move(*sounds));
        return;
    }
    if (*parent.icon != "firebase")
        return;
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    std::optional<kit::DatabaseReference> reference;
    // Under such a parent the section carries its own database path, in its note or else in its
    // key. Otherwise the path is built from both keys, which can fail and leave no reference.
    if (soundKeyContains(parent.key, "sound-items"))
        reference = root->child(section.note.value_or(section.key));
    else
        reference = SoundFirebaseModel::soundItemsReference(*root, parent.key, section.key);
    showOverlay();
    if (!reference) {
        hideOverlay();
        return;
    }
    const unsigned generation = m_segmentGeneration;
    SoundFirebaseModel::fetchSoundItems(*reference,
        kit::weakBind(*this, [generation](SoundBoardSources& sources, std::vector<RadioItem> sounds) {
            // Done before the generation test, so that a stale reply also uncovers the screen
            // instead of leaving that to the time-out.
            sources.hideOverlay();
            // The user chose another segment meanwhile: its list stands.
            if (sources.m_segmentGeneration != generation)
                return;
            sources.found(std::move(sounds));
        }));
}

void SoundBoardSources::loadItemSounds(const SoundBoardSection& board)
{
    const PlaylistItem& item = board.section;
    // A section under a parent reads its group of the file.
    const bool grouped = board.parent.has_value();
    // A set icon settles the source, and the key rules further down are then not tried. With an
    // unknown tag a banner still reads its bundled file, while a carousel loads nothing.
    if (item.icon) {
        if (*item.icon == "local") {
            loadLocalItemSounds(item, grouped);
        } else if (*item.icon == "firebase") {
            // The item and the flag are captured by value, because the board passed in may be gone
            // when the reply comes. They are needed then for the fallback: an empty cloud list is
            // replaced by the bundled file's sounds.
            readOnce(item.key, kit::weakBind(*this, [item, grouped](SoundBoardSources& sources, const kit::DataSnapshot& snapshot) {
                FirebaseDBModel::parseChannelList(snapshot,
                    kit::weakBind(sources, [item, grouped](SoundBoardSources& self, std::vector<RadioItem> sounds) {
                        if (sounds.empty())
                            self.loadLocalItemSounds(item, grouped);
                        else
                            self.found(std::move(sounds));
                    }));
            }));
        } else if (item.type == "banner") {
            loadLocalItemSounds(item, grouped);
        }
        return;
    }
    // Without an icon, a slash in the key marks a cloud section whose path is in the note. There
    // is no bundled fallback here, so an empty list is passed on as it is.
    if (soundKeyContains(item.key, "/")) {
        if (!item.note)
            return;
        readOnce(*item.note, kit::weakBind(*this, [](SoundBoardSources& sources, const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseChannelList(snapshot,
                kit::weakBind(sources, [](SoundBoardSources& self, std::vector<RadioItem> sounds) {
                    self.found(std::move(sounds));
                }));
        }));
        return;
    }
    if (auto sounds = SoundModel::loadCategorySoundItems(soundBoardItemsFile, item.key, 0, true))
        found(std::move(*sounds));
}

void SoundBoardSources::loadLocalItemSounds(const PlaylistItem& item, bool grouped)
{
    // The note names the group only for a section under a parent. A grouped item without a note
    // reads the file with no group, just like an ungrouped one.
    std::optional<std::string> group = grouped ? item.note : std::nullopt;
    if (auto sounds = SoundModel::loadSoundFile(item.key, group))
        found(std::move(*sounds));
}

// The file is named by the item's type, not by its key as in loadLocalItemSounds.
void SoundBoardSources::loadTypeFileSounds(const PlaylistItem& item)
{
    if (auto value = SoundModel::loadFile(item.type))
        found(SoundModel::parseAllSoundItems(*value));
}
