/*
 * Moves pictures and samples from inputs into one output file, and keeps asking the app for more
 * while the file is open. An append goes from the input or adaptor to the writer, which encodes
 * under its mutex, and then wakes a request block that was waiting for a change. The writer owns
 * its inputs while they point back weakly, so an append through an input whose writer is gone
 * returns false. Inputs must be added before startWriting(), and the session start set before the
 * first append. Failure, cancelling and finishing all lead to the request blocks being released.
 */
#include "kit/media/AssetWriter.h"

#include "kit/base/Queue.h"
#include "kit/media/MediaAccess.h"
#include "kit/media/detail/OutputFile.h"

#include <filesystem>

namespace kit {

using namespace media_detail;

namespace {

DispatchQueue& finishQueue()
{
    // Created on first use and shared by all writers in the process, so closing a file does not
    // hold up the thread that called finishWriting.
    static DispatchQueue queue("kit.media.writer");
    return queue;
}

} // namespace

// MARK: AssetWriterInput

std::shared_ptr<AssetWriterInput> AssetWriterInput::makeVideo(VideoSettings settings)
{
    auto input = std::shared_ptr<AssetWriterInput>(new AssetWriterInput(MediaType::Video));
    input->m_video = settings;
    return input;
}

std::shared_ptr<AssetWriterInput> AssetWriterInput::makeAudio(AudioSettings settings)
{
    auto input = std::shared_ptr<AssetWriterInput>(new AssetWriterInput(MediaType::Audio));
    input->m_audio = settings;
    return input;
}

bool AssetWriterInput::isReadyForMoreMediaData() const
{
    auto writer = m_writer.lock();
    // Takes no lock: the finished flag and the writer's status are both atomic, so this can be
    // called from inside a request block or while another thread is encoding.
    return writer && !m_finished && writer->status() == AssetWriter::Status::Writing;
}

void AssetWriterInput::requestMediaDataWhenReady(QueuePtr queue, std::function<void()> block)
{
    if (!queue || !block)
        return;
    {
        std::lock_guard lock(m_requestMutex);
        // A second request replaces the block of the first. The first call is queued rather than
        // made here, so the block does not run inside the caller's stack unless the queue itself
        // does so.
        m_requestBlock = std::make_shared<std::function<void()>>(std::move(block));
    }
    auto self = shared_from_this();
    queue->async([self, queue] { self->pump(queue); });
}

// Runs one round of the request: check, call the block, then either queue the next round or park
// the queue in m_waitingQueue. Once the input is no longer ready, the block is dropped and the
// rounds end.
void AssetWriterInput::pump(const QueuePtr& queue)
{
    if (!isReadyForMoreMediaData()) {
        releaseRequestBlock();
        return;
    }
    std::shared_ptr<std::function<void()>> block;
    {
        std::lock_guard lock(m_requestMutex);
        block = m_requestBlock;
    }
    if (!block)
        return;
    // Read before the block runs, so an append made during the call, by the block or by another
    // thread, counts as progress and leads to another round.
    uint64_t before = m_appended;
    (*block)();
    // Drops this round's reference first. If the block was released while it ran, its captures are
    // destroyed here, with no lock held.
    block.reset();
    if (!isReadyForMoreMediaData()) {
        releaseRequestBlock();
        return;
    }
    // Give other work on the queue a turn before asking again. A block that
    // had nothing to append waits for a change (mediaChanged), not in a spin;
    // the count is read under the lock an append's mediaChanged takes, so
    // none slips between the check and the wait.
    {
        std::lock_guard lock(m_requestMutex);
        if (m_appended == before && m_requestBlock) {
            m_waitingQueue = queue;
            return;
        }
    }
    auto self = shared_from_this();
    queue->async([self, queue] { self->pump(queue); });
}

void AssetWriterInput::mediaChanged()
{
    QueuePtr queue;
    {
        std::lock_guard lock(m_requestMutex);
        // Taking the queue out under the lock means one wait is answered by one new round, even
        // when several appends arrive together. With no block waiting, nothing is queued.
        queue = std::move(m_waitingQueue);
    }
    if (queue) {
        auto self = shared_from_this();
        queue->async([self, queue] { self->pump(queue); });
    }
}

void AssetWriterInput::releaseRequestBlock()
{
    std::shared_ptr<std::function<void()>> block;
    QueuePtr queue;
    {
        std::lock_guard lock(m_requestMutex);
        block = std::move(m_requestBlock);
        queue = std::move(m_waitingQueue);
    }
    // `block` and `queue` go here, outside the lock: the block's captures may hold this input.
}

void AssetWriterInput::markAsFinished()
{
    // The flag goes up before the block is released, so a round running at the same time sees an
    // input that is not ready and stops. A block may call this on its own input, since pump()
    // holds a reference until the call returns.
    m_finished = true;
    releaseRequestBlock();
}

bool AssetWriterInput::appendAudio(const AudioSampleBuffer& buffer)
{
    auto writer = m_writer.lock();
    if (!writer || m_type != MediaType::Audio || m_finished)
        return false;
    if (!buffer.samples.empty() && (buffer.channels != m_audio.channels || buffer.sampleRate != m_audio.sampleRate))
        return false; // samples are not converted here; read them in the input's format
    // Counted before the writer is asked, so an append it refuses also counts: a block whose
    // samples came too early is called again instead of waiting. An empty buffer skips the format
    // check above and counts too.
    ++m_appended;
    bool appended = writer->appendAudio(buffer);
    // Called after the writer's append has returned and let go of its mutex, so the request mutex
    // is not taken inside it.
    writer->inputAppended(*this);
    return appended;
}

// MARK: PixelBufferAdaptor

std::shared_ptr<PixelBufferAdaptor> PixelBufferAdaptor::make(std::shared_ptr<AssetWriterInput> input)
{
    if (!input || input->mediaType() != MediaType::Video)
        return nullptr;
    return std::shared_ptr<PixelBufferAdaptor>(new PixelBufferAdaptor(std::move(input)));
}

// The pool's size is read through m_input, because `input` has already been moved from. This
// relies on m_input being declared before m_pool in the class.
PixelBufferAdaptor::PixelBufferAdaptor(std::shared_ptr<AssetWriterInput> input)
    : m_input(std::move(input)), m_pool(m_input->videoSettings().width, m_input->videoSettings().height)
{
}

PixelBufferPool* PixelBufferAdaptor::pixelBufferPool()
{
    auto writer = m_input->m_writer.lock();
    if (!writer || writer->status() == AssetWriter::Status::Unknown)
        return nullptr;
    // The pool belongs to the adaptor, so the pointer is good only as long as the adaptor lives.
    // It is still handed out after the writer has completed or failed.
    return &m_pool;
}

bool PixelBufferAdaptor::appendPixelBuffer(const PixelBuffer& buffer, const MediaTime& presentationTime)
{
    return appendPixels(buffer.data(), buffer.stride(), buffer.width(), buffer.height(), presentationTime);
}

bool PixelBufferAdaptor::appendImage(const Image& image, const MediaTime& presentationTime)
{
    return appendPixels(image.data(), image.stride(), image.pixelWidth(), image.pixelHeight(), presentationTime);
}

bool PixelBufferAdaptor::appendPixels(const uint8_t* pixels, int stride, int width, int height,
    const MediaTime& presentationTime)
{
    auto writer = m_input->m_writer.lock();
    if (!writer || m_input->m_finished)
        return false;
    // The writer receives only a pointer and a stride, with no dimensions, so this is where a
    // smaller picture is kept from being read past its end.
    if (width != m_pool.width() || height != m_pool.height())
        return false;
    ++m_input->m_appended;
    bool appended = writer->appendVideo(pixels, stride, presentationTime);
    writer->inputAppended(*m_input);
    return appended;
}

// MARK: AssetWriter

std::shared_ptr<AssetWriter> AssetWriter::make(std::string outputURL, FileType type, MediaError* error)
{
    auto location = MediaAccess::resolveOutput(outputURL, error);
    if (!location)
        return nullptr;
    // The URL is kept as the caller gave it, for outputURL(), while the file work uses the
    // resolved path.
    return std::shared_ptr<AssetWriter>(new AssetWriter(std::move(outputURL), location->path.string(), type));
}

AssetWriter::AssetWriter(std::string url, std::string path, FileType type)
    : m_url(std::move(url)), m_path(std::move(path)), m_type(type)
{
}

AssetWriter::~AssetWriter()
{
    // A block waiting for a change would wait for good: let it go with the writer.
    for (auto& input : m_inputs)
        input->releaseRequestBlock();
}

bool AssetWriter::canAddInput(const std::shared_ptr<AssetWriterInput>& input) const
{
    // An input belongs to one living writer at a time, and inputs are fixed once writing has
    // started or the writer has ended.
    if (!input || m_status != Status::Unknown || !input->m_writer.expired())
        return false;
    if (m_type == FileType::AppleM4A && input->mediaType() != MediaType::Audio)
        return false;
    for (auto& existing : m_inputs)
        if (existing->mediaType() == input->mediaType())
            return false; // one input per kind
    return input->mediaType() == MediaType::Video || input->mediaType() == MediaType::Audio;
}

void AssetWriter::addInput(std::shared_ptr<AssetWriterInput> input)
{
    if (!canAddInput(input))
        return;
    // A weak link, since the writer holds the input strongly: two strong ones would keep both
    // alive for good.
    input->m_writer = weak_from_this();
    m_inputs.push_back(std::move(input));
}

void AssetWriter::inputAppended(AssetWriterInput& input)
{
    if (status() == Status::Writing) {
        input.mediaChanged();
        return;
    }
    // A failed writer asks nothing more: each waiting block is let go.
    for (auto& each : m_inputs)
        each->mediaChanged();
}

void AssetWriter::fail(MediaError error)
{
    // Called with m_mutex held.
    if (m_status == Status::Failed)
        return;
    m_error = std::move(error);
    m_status = Status::Failed;
    if (m_file)
        m_file->abandon();
}

std::optional<MediaError> AssetWriter::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool AssetWriter::startWriting()
{
    std::lock_guard lock(m_mutex);
    if (m_status != Status::Unknown)
        return false;
    MediaError error;
    if (m_inputs.empty()) {
        fail(MediaError{MediaError::Code::InvalidArgument, "the writer has no inputs", 0});
        return false;
    }
    std::error_code ignored;
    // An existing file is refused, not replaced. m_file is still null here, so fail() has nothing
    // to abandon and the file on disk stays as it was.
    if (std::filesystem::exists(m_path, ignored)) {
        fail(MediaError{MediaError::Code::Write, "the output file already exists: " + m_path, 0});
        return false;
    }
    m_file = OutputFile::create(m_path, media_detail::containerFor(m_type), m_fastStart, error);
    if (!m_file) {
        fail(error);
        return false;
    }
    for (auto& input : m_inputs) {
        bool added = false;
        if (input->mediaType() == MediaType::Video) {
            OutputFile::VideoSettings settings;
            settings.width = input->videoSettings().width;
            settings.height = input->videoSettings().height;
            settings.bitRate = input->videoSettings().averageBitRate;
            settings.realTime = input->expectsMediaDataInRealTime();
            settings.background = input->videoSettings().inBackground;
            // Ticks per second of the video track: a frame of 1/25 s is 24 ticks and one of 1/30 s
            // is 20, both exact.
            settings.timescale = 600;
            // Only the angle of the transform reaches the file, rounded to a quarter turn; its
            // translation and scale are not passed on.
            settings.rotation = rotationDegrees(input->transform());
            added = m_file->addVideo(settings, error);
        } else {
            const auto& audio = input->audioSettings();
            added = m_file->addAudio({OutputFile::AudioCodec::AAC, audio.sampleRate, audio.channels, audio.bitRate}, error);
        }
        if (!added) {
            fail(error);
            return false;
        }
    }
    if (!m_file->begin(error)) {
        fail(error);
        return false;
    }
    // Set last, once the tracks are added and the file has begun, because appends go straight to
    // m_file when they see Writing.
    m_status = Status::Writing;
    return true;
}

void AssetWriter::startSession(const MediaTime& sourceTime)
{
    std::lock_guard lock(m_mutex);
    m_sessionStart = sourceTime;
}

void AssetWriter::endSession(const MediaTime& sourceTime)
{
    std::lock_guard lock(m_mutex);
    m_sessionEnd = sourceTime;
}

bool AssetWriter::appendVideo(const uint8_t* pixels, int stride, const MediaTime& time)
{
    std::lock_guard lock(m_mutex);
    if (m_status != Status::Writing || m_finishing)
        return false;
    if (!m_sessionStart.isNumeric() || !time.isNumeric() || time < m_sessionStart)
        return false; // before the session: not part of the file
    MediaError error;
    // File time counts from the session start: with a start of 10 s, a picture at 12.5 s is
    // written at 2.5 s.
    if (!m_file->writeVideo(pixels, stride, (time - m_sessionStart).seconds(), error)) {
        fail(error);
        return false;
    }
    return true;
}

bool AssetWriter::appendAudio(const AudioSampleBuffer& buffer)
{
    std::lock_guard lock(m_mutex);
    if (m_status != Status::Writing || m_finishing || !m_sessionStart.isNumeric())
        return false;
    // An empty buffer is accepted with nothing written, though only while the writer is taking
    // appends. Buffers carry no time into the file, so a gap has to be appended as silent samples.
    if (buffer.channels <= 0 || buffer.samples.empty())
        return true;
    MediaError error;
    if (!m_file->writeAudio(buffer.samples.data(), buffer.frames(), error)) {
        fail(error);
        return false;
    }
    return true;
}

void AssetWriter::finishWriting(OnceCallback<void()> completion)
{
    completion.requireRun("AssetWriter::finishWriting");
    auto self = shared_from_this();
    {
        std::lock_guard lock(m_mutex);
        // Set before the work is queued, so appends are refused from the moment this returns, even
        // though the status still says Writing.
        m_finishing = true;
    }
    finishQueue().async([self, completion = std::move(completion)]() mutable {
        {
            std::lock_guard lock(self->m_mutex);
            // Checked again here because the writer may have failed or been cancelled since the
            // call. In those cases the status and error stay as they are and only the completion
            // runs.
            if (self->m_status == Status::Writing) {
                for (auto& input : self->m_inputs)
                    input->m_finished = true;
                MediaError error;
                // The end is relative to the session start, like the pictures: start 10 s and end
                // 15 s give 5. Without a numeric end, -1 is passed.
                double end = self->m_sessionEnd.isNumeric() && self->m_sessionStart.isNumeric()
                    ? (self->m_sessionEnd - self->m_sessionStart).seconds()
                    : -1;
                if (self->m_file->finish(end, error))
                    self->m_status = Status::Completed;
                else
                    self->fail(error);
            } else if (self->m_status == Status::Unknown) {
                self->fail(MediaError{MediaError::Code::InvalidArgument, "the writer never started writing", 0});
            }
        }
        // Nothing is asked of the inputs any more (released outside the lock:
        // a block may own what it appends through).
        for (auto& input : self->m_inputs)
            input->releaseRequestBlock();
        // Runs with the mutex free, so the completion may call error(). It runs after failure and
        // cancellation as well, so callers must look at status().
        if (completion)
            completion();
    });
}

void AssetWriter::cancelWriting()
{
    {
        // Waits for an encode or a finish in progress. If the finish got the lock first, the
        // status is already Completed or Failed and the cancel does nothing.
        std::lock_guard lock(m_mutex);
        if (m_status != Status::Writing && m_status != Status::Unknown)
            return;
        if (m_file)
            m_file->abandon();
        for (auto& input : m_inputs)
            input->m_finished = true;
        m_status = Status::Cancelled;
    }
    for (auto& input : m_inputs)
        input->releaseRequestBlock();
}

} // namespace kit
