/*
 * Builds an audio filter graph from a text description and runs interleaved float samples through
 * it. make() wires a source, the described filters, a format converter and a sink; push() wraps
 * samples in timestamped frames for the source, and pull() collects what the sink gives in m_ready
 * and hands out the amount asked for. Input and output block sizes need not match.
 */
#include "kit/media/detail/FilterChain.h"

#include <cstring>

namespace kit::media_detail {

std::unique_ptr<FilterChain> FilterChain::make(const std::string& description, int sampleRate, int channels, MediaError& error)
{
    setUpLibraries();
    std::unique_ptr<FilterChain> chain(new FilterChain);
    chain->m_rate = sampleRate;
    chain->m_channels = channels;
    chain->m_graph.reset(avfilter_graph_alloc());
    AVFilterGraph* graph = chain->m_graph.get();
    // Set before any filter is created, so that none starts worker threads.
    graph->nb_threads = 1;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    char layoutName[64] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    av_channel_layout_uninit(&layout);
    // At 48000 Hz in stereo:
    // "sample_rate=48000:sample_fmt=flt:channel_layout=stereo:time_base=1/48000". With that time
    // base one tick is one frame, which is why push() can count m_pts in frames.
    std::string sourceArguments = "sample_rate=" + std::to_string(sampleRate) + ":sample_fmt=flt:channel_layout="
        + layoutName + ":time_base=1/" + std::to_string(sampleRate);
    int result = avfilter_graph_create_filter(&chain->m_source, avfilter_get_by_name("abuffer"), "in",
        sourceArguments.c_str(), nullptr, graph);
    if (result >= 0)
        result = avfilter_graph_create_filter(&chain->m_sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph);
    if (result < 0) {
        error = makeError(MediaError::Code::NotSupported, "cannot build an audio filter graph", result);
        return nullptr;
    }
    // Whatever the filters do inside, the chain gives back the format it was fed.
    std::string full = (description.empty() ? std::string("anull") : description)
        + ",aformat=sample_fmts=flt:sample_rates=" + std::to_string(sampleRate) + ":channel_layouts=" + layoutName;
    // The lists name the open ends the description is joined to: the source's output feeds its
    // start, so it is in outputs as "in", and the sink's input takes its end.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // Copied with av_strdup because avfilter_inout_free() frees the name.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain->m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain->m_sink;
    result = avfilter_graph_parse_ptr(graph, full.c_str(), &inputs, &outputs, nullptr);
    // The parser may have changed both lists; what is left is freed on success and failure alike.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0)
        result = avfilter_graph_config(graph, nullptr);
    if (result < 0) {
        error = makeError(MediaError::Code::NotSupported, "cannot set up audio filter " + description, result);
        return nullptr;
    }
    return chain;
}

bool FilterChain::push(const float* samples, int frames)
{
    if (m_ended)
        return false;
    // A null frame tells the source that the input has ended; samples is not read.
    if (frames <= 0) {
        m_ended = true;
        return av_buffersrc_add_frame(m_source, nullptr) >= 0;
    }
    auto frame = makeFrame();
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = m_rate;
    av_channel_layout_default(&frame->ch_layout, m_channels);
    frame->nb_samples = frames;
    frame->pts = m_pts;
    m_pts += frames;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    std::memcpy(frame->data[0], samples, static_cast<size_t>(frames) * m_channels * sizeof(float));
    return av_buffersrc_add_frame(m_source, frame.get()) >= 0;
}

int FilterChain::pull(float* out, int frames)
{
    auto frame = makeFrame();
    // m_ready counts floats, not frames: 1000 floats with 200 already taken are 400 stereo frames,
    // so a request for 512 asks the sink again.
    while ((m_ready.size() - m_readyOffset) / m_channels < static_cast<size_t>(frames) && !m_finished) {
        int result = av_buffersink_get_frame(m_sink, frame.get());
        // The graph wants more input first; what is already in m_ready is still handed out.
        if (result == AVERROR(EAGAIN))
            break;
        if (result < 0) {
            m_finished = true;
            break;
        }
        // Samples already taken are dropped only when new ones arrive, so small pulls from a full
        // buffer move no memory.
        if (m_readyOffset > 0) {
            m_ready.erase(m_ready.begin(), m_ready.begin() + static_cast<std::ptrdiff_t>(m_readyOffset));
            m_readyOffset = 0;
        }
        auto* data = reinterpret_cast<const float*>(frame->data[0]);
        m_ready.insert(m_ready.end(), data, data + static_cast<size_t>(frame->nb_samples) * m_channels);
        av_frame_unref(frame.get());
    }
    size_t available = (m_ready.size() - m_readyOffset) / m_channels;
    size_t take = std::min<size_t>(available, static_cast<size_t>(frames));
    if (take == 0)
        return 0;
    std::memcpy(out, m_ready.data() + m_readyOffset, take * m_channels * sizeof(float));
    m_readyOffset += take * m_channels;
    return static_cast<int>(take);
}

} // namespace kit::media_detail
