// ItemStream: the one demuxer behind a player item, read off the main thread.
//
// open() starts two threads and returns at once. The reading thread opens
// the media (with an interrupt callback, so a stalled server never holds
// anything up once the stream is dropped), then reads packets ahead of the
// playing position into a buffer; the decoding thread turns them into sound
// for a device output and, while a picture output wants them, into a few
// pictures waiting in a small queue, converted and scaled there to the size
// their view shows them at. The main thread only reads what they made:
// info(), the buffered end, failure(), frameAt() and nextFrameTime(). Destroying the stream
// interrupts any read and returns at once; the threads end by themselves.
// They are named "item reader" and "item decoder" and keep off the
// processor open() ran on (the main thread's, drawing the player in).
// onChange runs on the main queue while the stream lives: once opened (or
// failed), and as the buffer grows, ends or is emptied by a seek.
#pragma once

#include "kit/media/MediaError.h"
#include "kit/media/MediaTime.h"
#include "kit/media/PixelBuffer.h"
#include "kit/playback/AudioOutput.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::media_detail {

struct ItemStreamState;

class ItemStream {
public:
    struct Info {
        std::optional<MediaError> error; // the media could not be opened or has nothing to play
        MediaTime duration;              // indefinite for live streams
        bool hasAudio = false;
        bool hasVideo = false;
        bool remote = false;
        int videoWidth = 0; // the pictures' own size, in pixels
        int videoHeight = 0;
    };

    static std::unique_ptr<ItemStream> open(std::string url, std::function<void()> onChange);
    ~ItemStream();
    ItemStream(const ItemStream&) = delete;
    ItemStream& operator=(const ItemStream&) = delete;

    // Set once the media has been opened (or has failed to open).
    std::optional<Info> info() const;
    // Media seconds read so far from the playing position on; true at the
    // end of the input, after which nothing more comes.
    double bufferedEnd() const;
    bool reachedEnd() const;
    // Set once reading has failed for good after opening (a broken
    // connection, a read that timed out, sound too damaged to decode):
    // nothing more will play.
    std::optional<MediaError> failure() const;

    // Where the player is; the threads read ahead of it and drop what lies
    // behind it. The player tells it as it plays (the threads never read the clock).
    void setPosition(double seconds);
    // Drops what was read and decoded and reads on from `seconds`.
    void seek(double seconds);

    // Sound goes to `output` (a device) while playing.
    void setAudioOutput(std::shared_ptr<AudioOutput> output);
    void setAudioPlaying(bool playing);
    void setVolume(float volume);

    // Pictures are decoded only while something wants them.
    void setWantsVideo(bool wants);
    // The pixel size pictures are made at from now on (0 × 0: their own);
    // those waiting already are made again at it, so the next one taken
    // has it.
    void setPictureSize(int width, int height);
    // The picture showing at `seconds` (the last one starting at or before
    // it, or the first one after a seek); null before any has been decoded.
    // Also tells the stream the position.
    PixelBufferPtr frameAt(double seconds);
    // When the picture after the one showing at `seconds` starts, once it
    // has been decoded.
    std::optional<double> nextFrameTime(double seconds) const;

private:
    explicit ItemStream(std::shared_ptr<ItemStreamState> state) : m_state(std::move(state)) {}
    std::shared_ptr<ItemStreamState> m_state;
};

} // namespace kit::media_detail
