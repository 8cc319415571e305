#include "Sounds/SoundBoardSources.h"

#include "Core/CoreDataModel.h"
#include "Core/FirebaseDBModel.h"
#include "Core/ShellOperations.h"
#include "Sounds/SoundFirebaseModel.h"
#include "Sounds/SoundModel.h"
#include "Sounds/SoundViewController.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/WeakBind.h"
#include "kit/cloud/DataSnapshot.h"

#include <sstream>

namespace {

constexpr const char* soundBoardCategoryFile = "soundcategory";
constexpr const char* soundBoardItemsFile = "sounditems";
constexpr const char* soundBoardListFile = "soundsmusic";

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

SoundBoardSources::SoundBoardSources(SoundViewController& screen)
    : m_screen(screen)
{
    KIT_ASSERT_MAIN_THREAD();
}

SoundBoardSources::~SoundBoardSources() { hideOverlay(); }

void SoundBoardSources::showOverlay()
{
    m_cover = LoadingOverlay::shared().showOverlay(false, *m_screen.view());
    m_overlayShown = true;
    // A read that never answers must not leave the screen covered.
    m_overlayTimeout = kit::Timer::scheduled(overlayTimeout, false,
        kit::weakBind(*this, [](SoundBoardSources& sources, kit::Timer&) { sources.hideOverlay(); }));
}

void SoundBoardSources::hideOverlay()
{
    m_overlayTimeout.reset();
    if (!m_overlayShown)
        return;
    m_overlayShown = false;
    m_cover.hide();
}

void SoundBoardSources::readOnce(const std::string& path, kit::OnceCallback<void(const kit::DataSnapshot&)> reply)
{
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    const unsigned generation = m_segmentGeneration;
    root->child(path).observeSingleEvent(kit::DataEventType::value,
        kit::weakBind(*this, [generation, reply = std::move(reply)](SoundBoardSources& sources,
                                 const kit::DataSnapshot& snapshot) mutable {
            if (sources.m_segmentGeneration == generation)
                reply(snapshot);
        }));
}

void SoundBoardSources::takeSegments(const std::vector<PlaylistItem>& categories)
{
    m_screen.segmentItems.push_back(*m_screen.sectionItem);
    m_screen.segmentItems.insert(m_screen.segmentItems.end(), categories.begin(), categories.end());
    if (m_screen.currentSegmentItem)
        m_screen.setSegmentHeigth(m_screen.maxHeaderHeight);
    else
        m_screen.setupSegment();
}

void SoundBoardSources::loadLocalSegmentItems()
{
    auto categories = SoundModel::loadCategories(soundBoardCategoryFile, m_screen.sectionItem->key);
    if (!categories) {
        m_screen.setSegmentHeigth(0);
        return;
    }
    takeSegments(*categories);
    KIT_LOG_INFO() << "self.segmentItems count = " << m_screen.segmentItems.size();
}

void SoundBoardSources::loadFirebaseSegmentItems()
{
    auto root = ShellOperations::shared().database();
    auto reference = root ? SoundFirebaseModel::categoriesReference(*root, m_screen.sectionItem->key) : std::nullopt;
    if (!reference) {
        m_screen.setSegmentHeigth(0);
        return;
    }
    SoundFirebaseModel::fetchCategories(*reference,
        kit::weakBind(*this, [](SoundBoardSources& sources, std::optional<std::vector<PlaylistItem>> categories) {
            if (!categories)
                sources.m_screen.setSegmentHeigth(0);
            else
                sources.takeSegments(*categories);
        }));
}

void SoundBoardSources::loadDownloadedSounds()
{
    m_screen.showSounds(CoreDataModel::shared().loadAudioRecordItems());
    m_screen.messageView->setHidden(!m_screen.soundItems.empty());
}

void SoundBoardSources::loadSectionSounds(const PlaylistItem& item)
{
    KIT_LOG_INFO() << "section.type = " << item.type;
    if (item.type == "sound") {
        if (soundKeyContains(item.key, "/"))
            return;
        auto list = SoundModel::loadSoundList(soundBoardListFile);
        if (!list)
            return;
        std::vector<RadioItem> matching;
        for (const auto& sound : *list)
            if (sound.type == item.key)
                matching.push_back(sound);
        m_screen.showSounds(std::move(matching));
    } else if (item.type == "carousel" || item.type == "banner") {
        loadItemSounds(item);
    } else {
        loadGroupSounds(item);
    }
}

void SoundBoardSources::loadGroupSounds(const PlaylistItem& item)
{
    if (m_screen.parentSection) {
        loadParentSectionSounds(*m_screen.parentSection);
        return;
    }
    if (m_screen.isFromSearch) {
        loadTypeFileSounds(item);
        return;
    }
    auto parts = splitSoundKey(item.key);
    if (parts.size() < 2)
        return;
    if (auto sounds = SoundModel::loadCategoryGroup(soundBoardItemsFile, parts[0], parts[1]))
        m_screen.showSounds(std::move(*sounds));
}

void SoundBoardSources::loadParentSectionSounds(const PlaylistItem& parent)
{
    const auto& sectionItem = m_screen.sectionItem;
    if (!parent.icon || !sectionItem)
        return;
    if (*parent.icon == "local") {
        if (auto sounds = SoundModel::loadSoundGroup(parent.key, sectionItem->key))
            m_screen.showSounds(std::move(*sounds));
        return;
    }
    if (*parent.icon != "firebase")
        return;
    auto root = ShellOperations::shared().database();
    if (!root)
        return;
    std::optional<kit::DatabaseReference> reference;
    if (soundKeyContains(parent.key, "sound-items"))
        reference = root->child(sectionItem->note.value_or(sectionItem->key));
    else
        reference = SoundFirebaseModel::soundItemsReference(*root, parent.key, sectionItem->key);
    showOverlay();
    if (!reference) {
        hideOverlay();
        return;
    }
    const unsigned generation = m_segmentGeneration;
    SoundFirebaseModel::fetchSoundItems(*reference,
        kit::weakBind(*this, [generation](SoundBoardSources& sources, std::vector<RadioItem> sounds) {
            sources.hideOverlay();
            // The user chose another segment meanwhile: its list stands.
            if (sources.m_segmentGeneration != generation)
                return;
            sources.m_screen.showSounds(std::move(sounds));
        }));
}

void SoundBoardSources::loadItemSounds(const PlaylistItem& item)
{
    if (item.icon) {
        if (*item.icon == "local") {
            loadLocalItemSounds(item);
        } else if (*item.icon == "firebase") {
            readOnce(item.key, kit::weakBind(*this, [item](SoundBoardSources& sources, const kit::DataSnapshot& snapshot) {
                FirebaseDBModel::parseChannelList(snapshot,
                    kit::weakBind(sources, [item](SoundBoardSources& self, std::vector<RadioItem> sounds) {
                        if (sounds.empty())
                            self.loadLocalItemSounds(item);
                        else
                            self.m_screen.showSounds(std::move(sounds));
                    }));
            }));
        } else if (item.type == "banner") {
            loadLocalItemSounds(item);
        }
        return;
    }
    if (soundKeyContains(item.key, "/")) {
        if (!item.note)
            return;
        readOnce(*item.note, kit::weakBind(*this, [](SoundBoardSources& sources, const kit::DataSnapshot& snapshot) {
            FirebaseDBModel::parseChannelList(snapshot,
                kit::weakBind(sources, [](SoundBoardSources& self, std::vector<RadioItem> sounds) {
                    self.m_screen.showSounds(std::move(sounds));
                }));
        }));
        return;
    }
    if (auto sounds = SoundModel::loadCategorySoundItems(soundBoardItemsFile, item.key, 0, true))
        m_screen.showSounds(std::move(*sounds));
}

void SoundBoardSources::loadLocalItemSounds(const PlaylistItem& item)
{
    std::optional<std::string> group = m_screen.parentSection ? item.note : std::nullopt;
    if (auto sounds = SoundModel::loadSoundFile(item.key, group))
        m_screen.showSounds(std::move(*sounds));
}

void SoundBoardSources::loadTypeFileSounds(const PlaylistItem& item)
{
    if (auto value = SoundModel::loadFile(item.type))
        m_screen.showSounds(SoundModel::parseAllSoundItems(*value));
}
