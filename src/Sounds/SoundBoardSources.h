// SoundBoardSources: where the sound board's segments and sounds come from.
//
// The sound board screen owns one and hands it its loading: the section's
// sub-categories from the bundle's "soundcategory" file or the cloud
// database, and its sounds from bundle files, the cloud database, or the
// downloads store. The screen gives each loader the section it shows
// (SoundBoardSection, as the opener set it); what a loader finds goes to the
// delegate (the screen, held weakly): segments, or sounds, which the screen
// shows; one that finds nothing tells nothing, so the screen's list stays.
//
// A cloud reply that arrives after the user picked another segment is
// dropped (segmentChanged() makes pending replies stale). The parent-section
// read covers the screen with the loading overlay; the overlay goes on every
// path: the reply, a refused read, the time-out, the screen gone. Replies
// are bound weakly: once the screen and its sources are gone they do
// nothing. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "Core/RadioItem.h"
#include "Views/LoadingOverlay.h"
#include "kit/base/OnceCallback.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class DataSnapshot;
}

// The section a sound board shows, as its opener set it.
struct SoundBoardSection {
    PlaylistItem section;
    std::optional<PlaylistItem> parent;
    bool fromSearch = false;
};

class SoundBoardSourcesDelegate {
public:
    virtual ~SoundBoardSourcesDelegate() = default;
    // The section's sub-categories: the strip shows the section, then them.
    virtual void soundSourcesDidFindSegments(const std::vector<PlaylistItem>& categories) = 0;
    // The section has no sub-categories to show: the strip closes.
    virtual void soundSourcesFoundNoSegments() = 0;
    // Sounds found: they take the grid's place.
    virtual void soundSourcesDidFindSounds(std::vector<RadioItem> sounds) = 0;
    // The view the loading cover goes over.
    virtual std::shared_ptr<kit::View> soundSourcesCoverView() = 0;
};

class SoundBoardSources : public std::enable_shared_from_this<SoundBoardSources> {
public:
    // How long the overlay waits for a cloud read.
    static constexpr double overlayTimeout = 20;

    SoundBoardSources();
    ~SoundBoardSources();

    std::weak_ptr<SoundBoardSourcesDelegate> delegate;

    // Segments of `section`.
    void loadLocalSegmentItems(const PlaylistItem& section);
    void loadFirebaseSegmentItems(const PlaylistItem& section);

    // Sounds.
    static std::vector<RadioItem> downloadedSounds();
    void loadSectionSounds(const SoundBoardSection& board);
    void loadGroupSounds(const PlaylistItem& item, const SoundBoardSection& board);
    void loadParentSectionSounds(const PlaylistItem& parent, const PlaylistItem& section);
    void loadItemSounds(const SoundBoardSection& board);
    void loadLocalItemSounds(const PlaylistItem& item, bool grouped);
    void loadTypeFileSounds(const PlaylistItem& item);

    // The user picked another segment: replies still on their way are stale.
    void segmentChanged() { ++m_segmentGeneration; }

private:
    void takeSegments(const std::vector<PlaylistItem>& categories);
    void noSegments();
    void found(std::vector<RadioItem> sounds);
    // A single read at `path` under the database root; the reply is dropped
    // when the segment changed meanwhile.
    void readOnce(const std::string& path, kit::OnceCallback<void(const kit::DataSnapshot&)> reply);
    void showOverlay();
    void hideOverlay();

    // Raised by every segment choice; a cloud reply of an older one is stale.
    unsigned m_segmentGeneration = 0;
    LoadingCover m_cover; // the loading cover these sources show
    bool m_overlayShown = false;
    std::unique_ptr<kit::Timer> m_overlayTimeout;
};
