#include "kit/media/detail/SharedAudioInput.h"

#include "kit/media/detail/AudioDecoder.h"

#include <string_view>

namespace kit::media_detail {

namespace {

// Packets a reader takes at a time: about 1.5 s of AAC, a few dozen KiB.
constexpr int kBatch = 64;
// Tries at seeking back to a reader's place before reading there from the start.
constexpr int kReturnTries = 6;

} // namespace

std::shared_ptr<SharedAudioInput> SharedAudioInput::open(const std::string& url, MediaError& error)
{
    std::shared_ptr<SharedAudioInput> input(new SharedAudioInput);
    input->m_format = openInput(url, error);
    if (!input->m_format)
        return nullptr;
    const AVFormatContext* format = input->m_format.get();
    // The MPEG-4 demuxer keeps an index entry for every packet, so a reader
    // finds its way back by a look-up; others might have to read far.
    const bool indexed = format->iformat && std::string_view(format->iformat->name).starts_with("mov,mp4");
    input->m_shareable = indexed && format->pb && (format->pb->seekable & AVIO_SEEKABLE_NORMAL);
    return input;
}

SharedAudioInput::Reader::Reader(std::shared_ptr<SharedAudioInput> input, int streamIndex)
    : m_input(std::move(input)), m_stream(streamIndex)
{
}

SharedAudioInput::Reader::~Reader()
{
    std::lock_guard lock(m_input->m_mutex);
    if (m_input->m_lastReader == this)
        m_input->m_lastReader = nullptr; // a later reader at this address is not at this place
}

void SharedAudioInput::withFormat(const std::function<void(AVFormatContext*)>& use)
{
    std::lock_guard lock(m_mutex);
    use(m_format.get());
}

int SharedAudioInput::Reader::read(AVPacket* packet, bool& atEnd)
{
    if (m_packets.empty() && m_failure == 0 && !m_ended) {
        std::lock_guard lock(m_input->m_mutex);
        fill(m_input->m_format.get());
    }
    atEnd = false;
    if (!m_packets.empty()) {
        av_packet_move_ref(packet, m_packets.front().get());
        m_packets.pop_front();
        return 0;
    }
    atEnd = m_failureAtEnd;
    const int failure = m_failure;
    if (!m_ended)
        m_failure = 0; // a damaged packet is told once; reading goes on past it
    return failure;
}

int SharedAudioInput::Reader::seek(const std::function<int(AVFormatContext*)>& seekCalls)
{
    std::lock_guard lock(m_input->m_mutex);
    AVFormatContext* format = m_input->m_format.get();
    const int result = seekCalls(format);
    m_packets.clear();
    m_failure = 0;
    m_failureAtEnd = false;
    m_ended = false;
    m_placed = true;
    m_lastDts = AV_NOPTS_VALUE;
    m_seekCalls = seekCalls;
    m_input->m_lastReader = this;
    // The place is where the seek left the input: read there before another reader moves it.
    fill(format);
    return result;
}

bool SharedAudioInput::Reader::readOne(AVFormatContext* format, PacketPtr& packet)
{
    while (true) {
        packet = makePacket();
        const int result = av_read_frame(format, packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0) {
            AVIOContext* io = format->pb;
            m_failure = result;
            m_failureAtEnd = result == AVERROR_EOF || (io && avio_feof(io));
            m_ended = m_failureAtEnd;
            return false;
        }
        if (packet->stream_index == m_stream)
            return true;
    }
}

void SharedAudioInput::Reader::fill(AVFormatContext* format)
{
    if (m_input->m_lastReader != this && !returnToPlace(format))
        return;
    m_input->m_lastReader = this;
    for (int taken = 0; taken < kBatch; ++taken) {
        PacketPtr packet;
        if (!readOne(format, packet))
            return;
        m_lastDts = packet->dts;
        m_placed = true;
        m_packets.push_back(std::move(packet));
    }
}

bool SharedAudioInput::Reader::seekToStart(AVFormatContext* format)
{
    // Far before any packet: the demuxer lands on the first one, as a fresh input stands.
    if (av_seek_frame(format, m_stream, -(int64_t(1) << 40), AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    return avformat_seek_file(format, -1, INT64_MIN, 0, 0, 0) >= 0;
}

bool SharedAudioInput::Reader::returnToPlace(AVFormatContext* format)
{
    m_input->m_lastReader = this;
    if (!m_placed)
        return seekToStart(format) || fail(AVERROR(EIO));
    if (m_lastDts == AV_NOPTS_VALUE) {
        // Sought, and nothing read since: seek the same way again.
        return m_seekCalls(format) >= 0 || fail(AVERROR(EIO));
    }
    // At or before the last packet read, then read up to it. A demuxer that
    // lands late is asked for a place further back each time, and at last
    // read from the start.
    const AVRational base = format->streams[m_stream]->time_base;
    int64_t back = 0;
    const int64_t second = std::max<int64_t>(1, av_rescale_q(1, AVRational {1, 1}, base));
    for (int attempt = 0; attempt <= kReturnTries; ++attempt) {
        const bool sought = attempt < kReturnTries
            ? av_seek_frame(format, m_stream, m_lastDts - back, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0
            : seekToStart(format);
        back = back == 0 ? second : back * 8;
        if (!sought)
            continue;
        PacketPtr packet;
        while (readOne(format, packet) && packet->dts < m_lastDts) {
        }
        if (!packet || m_failure != 0)
            return false; // the input failed or ended on the way: told by the next read
        if (packet->dts == m_lastDts)
            return true;
    }
    return fail(AVERROR(EIO));
}

bool SharedAudioInput::Reader::fail(int result)
{
    m_failure = result;
    m_failureAtEnd = false;
    m_ended = true; // the place is lost: nothing after it would be the right sound
    return false;
}

std::unique_ptr<AudioDecoder> SharedAudioInputs::decoder(const std::string& url, int sampleRate, int channels,
    MediaError& error, int streamIndex)
{
    std::shared_ptr<SharedAudioInput> input;
    {
        std::lock_guard lock(m_mutex);
        auto& held = m_inputs[{url, streamIndex}];
        input = held.unshareable ? nullptr : held.input.lock();
        if (!input && !held.unshareable) {
            input = SharedAudioInput::open(url, error);
            if (!input)
                return nullptr;
            held.input = input;
            held.unshareable = !input->shareable();
        }
    }
    if (!input || !input->shareable())
        return AudioDecoder::open(url, sampleRate, channels, error, streamIndex);
    return AudioDecoder::open(input, sampleRate, channels, error, streamIndex);
}

} // namespace kit::media_detail
