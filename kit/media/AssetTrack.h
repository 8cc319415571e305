// AssetTrack: what one track of an asset is (a value, safe to copy).
//
// Tracks of a file name their file and stream; tracks of a composition
// carry their edit segments, each a range of some file's stream placed at a
// time. `segments` of a file's track is the whole track at its own time.
#pragma once

#include "kit/media/TimeRange.h"
#include "kit/image/Geometry.h"

#include <string>
#include <vector>

namespace kit {

enum class MediaType { Video, Audio, Subtitle, Other };

struct TrackSegment {
    std::string url;        // the source file
    int streamIndex = -1;   // its stream
    TimeRange source;       // the part of the source used (seconds of the file)
    TimeRange target;       // where it plays on the track (same duration)
    bool isEmpty() const { return streamIndex < 0; }
};

struct AssetTrack {
    int trackID = 0;
    MediaType mediaType = MediaType::Other;
    TimeRange timeRange;
    Size naturalSize;                   // pixels, before the transform
    AffineTransform preferredTransform; // rotation of the picture for display
    float estimatedDataRate = 0;        // bits per second
    float nominalFrameRate = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<TrackSegment> segments;
};

// Rotation in whole quarter turns (0, 90, 180, 270 clockwise) of a transform.
int rotationDegrees(const AffineTransform&);
// The transform that rotates a picture of `size` by `degrees` clockwise and moves it back into view.
AffineTransform transformForRotation(int degrees, Size size);

} // namespace kit
