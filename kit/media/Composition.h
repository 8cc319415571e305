// Composition: an asset put together from ranges of other assets' tracks.
//
// Each mutable track is a list of segments. Inserting a source range at a
// time pushes whatever already lies at or after that time later by the
// range's length (so inserting each clip at the current end joins them back
// to back); inserting beyond the end leaves an empty gap. Several audio
// tracks play at once (overlapping) and are mixed on export. A composition
// is exported through ExportSession like any asset. Edit it on one thread.
#pragma once

#include "kit/media/Asset.h"

namespace kit {

class Composition : public Asset {
public:
    class MutableTrack {
    public:
        int trackID() const { return m_track.trackID; }
        MediaType mediaType() const { return m_track.mediaType; }
        // Inserts `range` of `source` (a track of another asset) at `at`.
        bool insertTimeRange(const TimeRange& range, const AssetTrack& source, const MediaTime& at,
            MediaError* error = nullptr);
        // Inserts nothing for `range`, pushing later segments back.
        void insertEmptyTimeRange(const TimeRange& range);
        void setPreferredTransform(const AffineTransform& transform) { m_track.preferredTransform = transform; }
        const AssetTrack& track() const { return m_track; }

    private:
        friend class Composition;
        void updateRange();
        void insertSegment(TrackSegment segment);
        AssetTrack m_track;
    };

    static std::shared_ptr<Composition> make();

    // A new empty track; the reference stays valid as long as the composition.
    MutableTrack& addMutableTrack(MediaType type);
    void removeTrack(int trackID);

    MediaTime duration() override;
    std::vector<AssetTrack> tracks() override;

private:
    Composition() : Asset("") {}
    void ensureLoaded() override;
    std::vector<std::unique_ptr<MutableTrack>> m_mutableTracks;
    int m_nextTrackID = 1;
};

} // namespace kit
