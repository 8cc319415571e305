/*
 * Builds tracks as lists of segments, each mapping a stretch of a source stream to a place on the
 * composition's timeline. Both public insert methods go through insertSegment, which makes room,
 * splits what it lands in, keeps the list sorted by target start and refreshes the track's range.
 * That range is what duration reports and what the next insertion uses to find the track's end, so
 * it must be updated after every change to the segments.
 */
#include "kit/media/Composition.h"

namespace kit {

std::shared_ptr<Composition> Composition::make()
{
    return std::shared_ptr<Composition>(new Composition);
}

void Composition::ensureLoaded()
{
    std::lock_guard lock(m_mutex);
    m_loaded = true;
    m_playable = !m_mutableTracks.empty();
}

Composition::MutableTrack& Composition::addMutableTrack(MediaType type)
{
    auto track = std::make_unique<MutableTrack>();
    // IDs only count up, so the ID of a removed track is not given out again.
    track->m_track.trackID = m_nextTrackID++;
    track->m_track.mediaType = type;
    track->m_track.timeRange = TimeRange(MediaTime::zero(), MediaTime::zero());
    m_mutableTracks.push_back(std::move(track));
    // The vector holds pointers, so adding or removing other tracks does not move this one;
    // removing this track ends the reference.
    return *m_mutableTracks.back();
}

void Composition::removeTrack(int trackID)
{
    std::erase_if(m_mutableTracks, [trackID](const auto& track) { return track->trackID() == trackID; });
}

MediaTime Composition::duration()
{
    MediaTime end = MediaTime::zero();
    for (auto& track : m_mutableTracks)
        end = maxTime(end, track->m_track.timeRange.end());
    return end;
}

std::vector<AssetTrack> Composition::tracks()
{
    std::vector<AssetTrack> result;
    for (auto& track : m_mutableTracks)
        result.push_back(track->m_track);
    return result;
}

void Composition::MutableTrack::updateRange()
{
    MediaTime end = MediaTime::zero();
    for (auto& segment : m_track.segments)
        end = maxTime(end, segment.target.end());
    // A track's range starts at zero even when its first segment is empty, and a track with no
    // segments has zero length.
    m_track.timeRange = TimeRange(MediaTime::zero(), end);
}

void Composition::MutableTrack::insertSegment(TrackSegment segment)
{
    MediaTime at = segment.target.start();
    MediaTime length = segment.target.duration();
    auto& segments = m_track.segments;
    MediaTime end = m_track.timeRange.end();
    // The filler has no URL and stream -1, which marks it as empty. With the track ending at 5 s
    // and an insertion at 8 s, it covers 5 to 8 s.
    if (at > end) // a gap before the new segment
        segments.push_back(TrackSegment{"", -1, TimeRange(MediaTime::zero(), at - end), TimeRange(end, at - end)});
    std::vector<TrackSegment> result;
    for (auto& existing : segments) {
        if (existing.target.end() <= at) {
            result.push_back(existing);
        } else if (existing.target.start() >= at) {
            existing.target = TimeRange(existing.target.start() + length, existing.target.duration());
            result.push_back(existing);
        } else {
            // Split the segment the insertion falls into.
            MediaTime head = at - existing.target.start();
            // Source and target are cut at the same offset. Inserting 3 s at 4 s into a segment
            // that covers 0 to 10 s leaves 0 to 4 s in place and moves the other 6 s to 7 to 13 s,
            // with its source starting 4 s further in.
            TrackSegment first = existing;
            first.target = TimeRange(existing.target.start(), head);
            first.source = TimeRange(existing.source.start(), head);
            TrackSegment second = existing;
            second.target = TimeRange(at + length, existing.target.duration() - head);
            second.source = TimeRange(existing.source.start() + head, existing.target.duration() - head);
            result.push_back(first);
            result.push_back(second);
        }
    }
    result.push_back(std::move(segment));
    // The new segment was appended last, so sorting puts it into the room made for it.
    std::stable_sort(result.begin(), result.end(),
        [](const TrackSegment& a, const TrackSegment& b) { return a.target.start() < b.target.start(); });
    segments = std::move(result);
    updateRange();
}

bool Composition::MutableTrack::insertTimeRange(const TimeRange& range, const AssetTrack& source,
    const MediaTime& at, MediaError* error)
{
    if (!range.isValid() || !at.isNumeric() || range.duration().isPositiveInfinity()) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "invalid time range or insertion time", 0};
        return false;
    }
    if (source.mediaType != m_track.mediaType) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "source track has another media type", 0};
        return false;
    }
    // Map the source range through the source track's own segments.
    bool inserted = false;
    MediaTime cursor = at;
    for (auto& piece : source.segments) {
        // Only the part of the range that the source track covers is inserted; a range running
        // past its end is cut short without an error.
        TimeRange overlap = piece.target.intersection(range);
        if (!overlap.isValid() || overlap.duration() <= MediaTime::zero())
            continue;
        TrackSegment segment;
        segment.url = piece.url;
        segment.streamIndex = piece.streamIndex;
        // For a piece at 0 to 5 s whose source starts at 10 s, a range from 3 s gives an offset of
        // 3 s: 2 s are read from 13 s on and placed at `at`. The next piece then lands at `at` + 2
        // s.
        MediaTime offset = overlap.start() - piece.target.start();
        segment.source = TimeRange(piece.source.start() + offset, overlap.duration());
        segment.target = TimeRange(cursor + (overlap.start() - range.start()), overlap.duration());
        insertSegment(std::move(segment));
        inserted = true;
    }
    if (!inserted) {
        if (error)
            *error = MediaError{MediaError::Code::InvalidArgument, "the range lies outside the source track", 0};
        return false;
    }
    // The first source with a nonzero width settles the track's size and format; later insertions
    // leave them alone.
    if (m_track.naturalSize.width == 0) {
        m_track.naturalSize = source.naturalSize;
        m_track.sampleRate = source.sampleRate;
        m_track.channels = source.channels;
        m_track.nominalFrameRate = source.nominalFrameRate;
    }
    return true;
}

void Composition::MutableTrack::insertEmptyTimeRange(const TimeRange& range)
{
    if (!range.isValid() || range.duration() <= MediaTime::zero())
        return;
    // The range is the target itself, so if it starts beyond the track's end, insertSegment also
    // fills the space before it.
    insertSegment(TrackSegment{"", -1, TimeRange(MediaTime::zero(), range.duration()), range});
}

} // namespace kit
