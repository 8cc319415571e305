// SoundBoardSources: where the sound board's segments and sounds come from.
//
// The sound board screen owns one and hands it its loading: the section's
// sub-categories from the bundle's "soundcategory" file or the cloud
// database, and its sounds from bundle files, the cloud database, or the
// downloads store. Each loader that finds sounds puts them on the screen
// (showSounds); one that finds nothing leaves the screen's list as it was.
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

#include <memory>
#include <string>

namespace kit {
class DataSnapshot;
}
class SoundViewController;

class SoundBoardSources : public std::enable_shared_from_this<SoundBoardSources> {
public:
    // How long the overlay waits for a cloud read.
    static constexpr double overlayTimeout = 20;

    // `screen` owns these sources and outlives them.
    explicit SoundBoardSources(SoundViewController& screen);
    ~SoundBoardSources();

    // Segments.
    void loadLocalSegmentItems();
    void loadFirebaseSegmentItems();

    // Sounds.
    void loadDownloadedSounds();
    void loadSectionSounds(const PlaylistItem& item);
    void loadGroupSounds(const PlaylistItem& item);
    void loadParentSectionSounds(const PlaylistItem& parent);
    void loadItemSounds(const PlaylistItem& item);
    void loadLocalItemSounds(const PlaylistItem& item);
    void loadTypeFileSounds(const PlaylistItem& item);

    // The user picked another segment: replies still on their way are stale.
    void segmentChanged() { ++m_segmentGeneration; }

private:
    void takeSegments(const std::vector<PlaylistItem>& categories);
    // A single read at `path` under the database root; the reply is dropped
    // when the segment changed meanwhile.
    void readOnce(const std::string& path, kit::OnceCallback<void(const kit::DataSnapshot&)> reply);
    void showOverlay();
    void hideOverlay();

    SoundViewController& m_screen;
    // Raised by every segment choice; a cloud reply of an older one is stale.
    unsigned m_segmentGeneration = 0;
    LoadingCover m_cover; // the loading cover these sources show
    bool m_overlayShown = false;
    std::unique_ptr<kit::Timer> m_overlayTimeout;
};
