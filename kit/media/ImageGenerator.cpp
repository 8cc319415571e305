/*
 * Takes one still picture out of an asset's first video track. The requested time is mapped
 * through the track segment that covers it to a time in that segment's own file, and frames are
 * decoded from there until one lies past it. The chosen frame is scaled while it is converted,
 * then turned if asked. The asynchronous call runs this same blocking path on a worker and hands
 * the outcome to the main queue.
 */
#include "kit/media/ImageGenerator.h"

#include "kit/base/Queue.h"
#include "kit/media/detail/VideoDecoder.h"

#include <cmath>
#include <cstring>

namespace kit {

using namespace media_detail;

namespace {

// Turns a picture clockwise by a multiple of 90 degrees.
std::shared_ptr<Image> rotated(const Image& source, int degrees)
{
    int w = source.pixelWidth(), h = source.pixelHeight();
    bool quarter = degrees == 90 || degrees == 270;
    auto result = std::make_shared<Image>(quarter ? h : w, quarter ? w : h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            // In a 3x2 source turned by 90, pixel (0,0) goes to tx = 2 - 1 - 0 = 1, ty = 0: the
            // top right of the 2x3 result.
            switch (degrees) {
            case 90: tx = h - 1 - y; ty = x; break;
            case 180: tx = w - 1 - x; ty = h - 1 - y; break;
            case 270: tx = y; ty = w - 1 - x; break;
            default: break;
            }
            std::memcpy(result->data() + static_cast<size_t>(ty) * result->stride() + static_cast<size_t>(tx) * 4,
                source.data() + static_cast<size_t>(y) * source.stride() + static_cast<size_t>(x) * 4, 4);
        }
    }
    return result;
}

} // namespace

std::shared_ptr<Image> ImageGenerator::copyImage(const MediaTime& at, MediaTime* actualTime, MediaError* error)
{
    auto fail = [error](MediaError failure) -> std::shared_ptr<Image> {
        if (error)
            *error = std::move(failure);
        return nullptr;
    };
    if (!at.isNumeric())
        return fail(MediaError{MediaError::Code::InvalidArgument, "invalid time for an image", 0});
    auto tracks = m_asset->tracks(MediaType::Video);
    if (tracks.empty())
        return fail(m_asset->loadError().value_or(MediaError{MediaError::Code::NoSuchTrack, "the asset has no video", 0}));
    const AssetTrack& track = tracks.front();
    // Find the piece of the track that shows at `at`.
    const TrackSegment* segment = nullptr;
    // The last piece also takes times at or past its end, so asking for the very end of the track
    // still finds a picture.
    for (const auto& piece : track.segments)
        if (!piece.isEmpty() && (piece.target.contains(at) || (&piece == &track.segments.back() && at >= piece.target.start())))
            segment = &piece;
    if (!segment)
        return fail(MediaError{MediaError::Code::InvalidArgument, "no picture at " + at.description(), 0});
    // With a piece placed at 2 s that plays its file from 5 s, a request for 3 s reads the file at
    // 5 + (3 - 2) = 6 s.
    double sourceTime = segment->source.start().seconds() + (at - segment->target.start()).seconds();
    MediaError failure;
    auto decoder = VideoDecoder::open(segment->url, failure, segment->streamIndex);
    if (!decoder)
        return fail(failure);
    decoder->seek(sourceTime);
    std::optional<VideoDecoder::Frame> best;
    // Times pass through doubles here, so a frame meant to start exactly at the request may come
    // out a hair later; it must still count.
    const double epsilon = 1e-6;
    while (auto frame = decoder->next(&failure)) {
        if (frame->time > sourceTime + epsilon) {
            if (!best)
                best = std::move(frame); // nothing earlier: the first frame after
            break;
        }
        best = std::move(frame);
    }
    // A code still at Unknown means the decoder reported nothing and simply had no frame left.
    if (!best)
        return fail(failure.code != MediaError::Code::Unknown ? failure
                                                              : MediaError{MediaError::Code::Decode, "no frame at " + at.description(), 0});
    int width = decoder->width(), height = decoder->height();
    if (m_maximumSize.width > 0 && m_maximumSize.height > 0) {
        // Scaling comes before turning, so a quarter turn swaps the limits: 1920x1080 under a
        // 540x960 limit uses 960x540, halves to 960x540 and turns into 540x960. The 1.0 keeps
        // small videos from being enlarged.
        bool turned = m_appliesTransform && (rotationDegrees(track.preferredTransform) % 180) != 0;
        double limitW = turned ? m_maximumSize.height : m_maximumSize.width;
        double limitH = turned ? m_maximumSize.width : m_maximumSize.height;
        double scale = std::min({1.0, limitW / width, limitH / height});
        width = std::max(1, static_cast<int>(std::lround(width * scale)));
        height = std::max(1, static_cast<int>(std::lround(height * scale)));
    }
    auto image = std::make_shared<Image>(width, height);
    if (!decoder->convert(best->picture.get(), image->data(), image->stride(), width, height))
        return fail(MediaError{MediaError::Code::Decode, "cannot convert the frame", 0});
    if (actualTime)
        *actualTime = segment->target.start() + MediaTime::fromSeconds(best->time - segment->source.start().seconds(), 600);
    int degrees = rotationDegrees(track.preferredTransform);
    if (m_appliesTransform && degrees != 0)
        return rotated(*image, degrees);
    return image;
}

void ImageGenerator::generateImageAsynchronously(const MediaTime& at,
    OnceCallback<void(std::shared_ptr<Image>, MediaTime, std::optional<MediaError>)> completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("ImageGenerator::generateImageAsynchronously");
    // The worker uses its own copy, so the caller may change or destroy this generator meanwhile.
    ImageGenerator copy = *this;
    globalQueue().async([copy, at, completion = std::move(completion)]() mutable {
        MediaTime actual;
        MediaError error;
        auto image = copy.copyImage(at, &actual, &error);
        std::optional<MediaError> failure;
        if (!image)
            failure = error;
        mainQueue().async([image, actual, failure, completion = std::move(completion)]() mutable {
            completion(image, actual, failure);
        });
    });
}

} // namespace kit
