/*
 * Turns a track's edit segments into samples on a timeline counted in output frames, either adding
 * to the caller's buffer or overwriting it. Both public reads go through render(), which moves one
 * position forward piece by piece, so successive calls continue where the last one stopped. One
 * decoder is kept, for the segment being played; a seek drops it, and render() opens the next when
 * it reaches sound.
 */
#include "kit/media/detail/TrackAudioSource.h"

#include <algorithm>
#include <cmath>

namespace kit::media_detail {

TrackAudioSource::TrackAudioSource(AssetTrack track, int sampleRate, int channels,
    std::shared_ptr<SharedAudioInputs> inputs)
    : m_track(std::move(track)), m_rate(sampleRate), m_channels(channels), m_inputs(std::move(inputs))
{
}

void TrackAudioSource::seek(double seconds)
{
    seekToFrame(static_cast<int64_t>(std::llround(seconds * m_rate)));
}

void TrackAudioSource::seekToFrame(int64_t frame)
{
    m_position = frame;
    // Matches no segment index, so the next piece with sound opens and places a decoder even
    // within the same segment.
    m_openSegment = -1;
    m_decoder.reset();
}

bool TrackAudioSource::mixInto(float* out, int frames, MediaError& error) { return render(out, frames, true, error); }

bool TrackAudioSource::readInto(float* out, int frames, MediaError& error) { return render(out, frames, false, error); }

bool TrackAudioSource::render(float* out, int frames, bool add, MediaError& error)
{
    auto silence = [&](int from, int count) {
        // When adding, the buffer holds other tracks' sound, so silence must leave it untouched.
        if (!add)
            std::fill_n(out + static_cast<size_t>(from) * m_channels, static_cast<size_t>(count) * m_channels, 0.0f);
    };
    int done = 0;
    while (done < frames) {
        // The segment that covers the current position, if any.
        int index = -1;
        int64_t segmentEnd = 0;
        int64_t nextStart = INT64_MAX;
        for (size_t i = 0; i < m_track.segments.size(); ++i) {
            const auto& segment = m_track.segments[i];
            // Each edge is rounded from its absolute time, so segments that meet share a frame: at
            // 44100 Hz an edge at 0.5001 s is frame 22054 for both.
            int64_t start = std::llround(segment.target.start().seconds() * m_rate);
            int64_t end = std::llround(segment.target.end().seconds() * m_rate);
            if (m_position >= start && m_position < end) {
                index = static_cast<int>(i);
                segmentEnd = end;
                break;
            }
            if (start > m_position)
                nextStart = std::min(nextStart, start);
        }
        if (index < 0 || m_track.segments[index].isEmpty()) {
            // Past the last segment nextStart is still INT64_MAX, so the rest of the request is
            // silent.
            int64_t until = index < 0 ? nextStart : segmentEnd;
            int silent = static_cast<int>(std::min<int64_t>(frames - done, until - m_position));
            silence(done, silent);
            done += silent;
            m_position += silent;
            continue;
        }
        const auto& segment = m_track.segments[index];
        if (index != m_openSegment) {
            m_decoder = m_inputs ? m_inputs->decoder(segment.url, m_rate, m_channels, error, segment.streamIndex)
                                 : AudioDecoder::open(segment.url, m_rate, m_channels, error, segment.streamIndex);
            if (!m_decoder)
                return false;
            // Playing may start inside a segment: at position 2.5 s, with target start 2 s and
            // source start 10 s, `into` is 0.5 and the decoder seeks to 10.5 s.
            double into = static_cast<double>(m_position) / m_rate - segment.target.start().seconds();
            m_decoder->seek(segment.source.start().seconds() + into);
            m_openSegment = index;
        }
        int want = static_cast<int>(std::min<int64_t>(frames - done, segmentEnd - m_position));
        float* at = out + static_cast<size_t>(done) * m_channels;
        if (add && m_scratch.size() < static_cast<size_t>(want) * m_channels)
            m_scratch.resize(static_cast<size_t>(want) * m_channels);
        int got = m_decoder->read(add ? m_scratch.data() : at, want, &error);
        if (got < 0)
            return false;
        if (add)
            for (size_t i = 0; i < static_cast<size_t>(got) * m_channels; ++i)
                at[i] += m_scratch[i];
        if (got < want) {
            // The source ran out before its range did: a file cut short fails
            // the mix; one whose range only overruns its sound by a little is
            // silent for the rest of the segment.
            if (auto early = m_decoder->endedEarly()) {
                error = *early;
                return false;
            }
            silence(done + got, want - got);
            // The silent frames count as delivered, which keeps the position on the timeline and
            // lets the loop end even when got was 0.
            got = want;
        }
        done += got;
        m_position += got;
    }
    return true;
}

} // namespace kit::media_detail
