// The FFmpeg functions the media code calls, reached through a table that
// is filled when media is first used: a launch then loads neither FFmpeg
// nor the 160-odd libraries its codecs pull in. Included by FFmpeg.h after
// FFmpeg's own headers; each name below then calls through the table, so
// the code reads as plain FFmpeg. A function the media code starts to call
// goes in the list (the link fails until it is).
#pragma once

namespace kit::media_detail {

// The list is expanded twice below, once to declare the table's members and once to fill them, so
// the two cannot drift apart. The defines at the end are written by hand: a new name needs a line
// there as well as here. With the define alone the code does not compile, for want of the member;
// with the list entry alone a call still goes straight to FFmpeg's symbol.
#define KIT_FFMPEG_FUNCTIONS(X) \
    X(av_channel_layout_copy) \
    X(av_channel_layout_default) \
    X(av_channel_layout_describe) \
    X(av_channel_layout_uninit) \
    X(av_compare_ts) \
    X(av_dict_free) \
    X(av_dict_get) \
    X(av_dict_set) \
    X(av_display_rotation_get) \
    X(av_display_rotation_set) \
    X(av_find_best_stream) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_make_writable) \
    X(av_frame_unref) \
    X(av_interleaved_write_frame) \
    X(av_log_set_level) \
    X(av_opt_set) \
    X(av_opt_set_int) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_move_ref) \
    X(av_packet_rescale_ts) \
    X(av_packet_unref) \
    X(av_read_frame) \
    X(av_rescale) \
    X(av_rescale_q) \
    X(av_seek_frame) \
    X(av_strdup) \
    X(av_stream_get_side_data) \
    X(av_stream_new_side_data) \
    X(av_strerror) \
    X(av_write_trailer) \
    X(avcodec_alloc_context3) \
    X(avcodec_descriptor_get) \
    X(avcodec_find_decoder) \
    X(avcodec_find_encoder) \
    X(avcodec_find_encoder_by_name) \
    X(avcodec_flush_buffers) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_alloc) \
    X(avcodec_parameters_copy) \
    X(avcodec_parameters_free) \
    X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_receive_packet) \
    X(avcodec_send_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_context) \
    X(avformat_alloc_output_context2) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_free_context) \
    X(avformat_index_get_entries_count) \
    X(avformat_new_stream) \
    X(avformat_open_input) \
    X(avformat_seek_file) \
    X(avformat_write_header) \
    X(avio_closep) \
    X(avio_feof) \
    X(avio_open) \
    X(swr_alloc_set_opts2) \
    X(swr_convert) \
    X(swr_free) \
    X(swr_get_out_samples) \
    X(swr_init) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_scale)

// libavfilter's, for the sound effects alone: it and the libraries it
// pulls in are a third of FFmpeg's loading, which every other use of media
// (opening, decoding, encoding a file) then does without.
#define KIT_FFMPEG_FILTER_FUNCTIONS(X) \
    X(av_buffersink_get_frame) \
    X(av_buffersrc_add_frame) \
    X(avfilter_get_by_name) \
    X(avfilter_graph_alloc) \
    X(avfilter_graph_config) \
    X(avfilter_graph_create_filter) \
    X(avfilter_graph_free) \
    X(avfilter_graph_parse_ptr) \
    X(avfilter_inout_alloc) \
    X(avfilter_inout_free)

// A plain set of pointers, null until fillFFmpegFunctions() has run. Copying the struct copies
// only the addresses, which stay valid while the libraries are loaded.
struct FFmpegFunctions {
// For av_frame_alloc this gives "decltype(&::av_frame_alloc) av_frame_alloc = nullptr;", so the
// pointer's type follows FFmpeg's own declaration and calls are checked like direct ones. decltype
// does not evaluate its operand, so naming the function here leaves nothing for the linker to
// resolve. The leading :: picks FFmpeg's function and not the member being declared.
#define KIT_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_MEMBER)
#undef KIT_FFMPEG_MEMBER
};

// A table apart from the main one, because filling a table needs every library its names come
// from: with these members in FFmpegFunctions, the first use of any media function would need
// libavfilter.
struct FFmpegFilterFunctions {
#define KIT_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_FFMPEG_FILTER_FUNCTIONS(KIT_FFMPEG_MEMBER)
#undef KIT_FFMPEG_MEMBER
};

// Loads the libraries on the first call (from any thread); a missing library
// or function ends the program with a message, as a failed link would.
const FFmpegFunctions& ffmpeg();
// Whether ffmpeg() has loaded them, without loading them.
bool ffmpegLoaded();
// The same for libavfilter, loaded after the others on the first call.
const FFmpegFilterFunctions& ffmpegFilters();

// Fills every member with what `find` gives for its name (used by ffmpeg();
// here, before the names become calls through the table).
template <typename Find>
void fillFFmpegFunctions(FFmpegFunctions& functions, Find&& find)
{
// For av_frame_alloc this stores find("av_frame_alloc"), cast to the member's type. Nothing checks
// the cast, so the library found must match the headers. The expansion has to come before the
// defines at the end of the header: # would still give the bare name, but functions.name would
// turn into a call through the table that is being filled.
#define KIT_FFMPEG_FILL(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    // The names are fixed where the template is written, not where it is used, so ffmpeg()'s
    // loader can instantiate it after the defines are in force. Whatever find returns is stored
    // without a test, so handling a missing symbol is find's part.
    KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_FILL)
#undef KIT_FFMPEG_FILL
}

// Same steps over the filter list; find must be able to look names up in libavfilter.
template <typename Find>
void fillFFmpegFilterFunctions(FFmpegFilterFunctions& functions, Find&& find)
{
#define KIT_FFMPEG_FILL(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    KIT_FFMPEG_FILTER_FUNCTIONS(KIT_FFMPEG_FILL)
#undef KIT_FFMPEG_FILL
}

} // namespace kit::media_detail

// These are defines without parameters, so they also work where a function is named but not
// called, as when its address is handed on. The preprocessor does not expand a name again inside
// its own replacement, so the last word stays the member's name. Despite the av_ prefix, this
// function and the next belong to libavfilter and go through ffmpegFilters().
#define av_buffersink_get_frame (::kit::media_detail::ffmpegFilters().av_buffersink_get_frame)
#define av_buffersrc_add_frame (::kit::media_detail::ffmpegFilters().av_buffersrc_add_frame)
#define av_channel_layout_copy (::kit::media_detail::ffmpeg().av_channel_layout_copy)
#define av_channel_layout_default (::kit::media_detail::ffmpeg().av_channel_layout_default)
#define av_channel_layout_describe (::kit::media_detail::ffmpeg().av_channel_layout_describe)
#define av_channel_layout_uninit (::kit::media_detail::ffmpeg().av_channel_layout_uninit)
#define av_compare_ts (::kit::media_detail::ffmpeg().av_compare_ts)
#define av_dict_free (::kit::media_detail::ffmpeg().av_dict_free)
#define av_dict_get (::kit::media_detail::ffmpeg().av_dict_get)
#define av_dict_set (::kit::media_detail::ffmpeg().av_dict_set)
#define av_display_rotation_get (::kit::media_detail::ffmpeg().av_display_rotation_get)
#define av_display_rotation_set (::kit::media_detail::ffmpeg().av_display_rotation_set)
#define av_find_best_stream (::kit::media_detail::ffmpeg().av_find_best_stream)
// A call av_frame_alloc() becomes (::kit::media_detail::ffmpeg().av_frame_alloc)(): fetch the
// table, loading it on first use, then call through the pointer. The outer parentheses keep the
// expression whole wherever the name stands. Code that writes ::av_frame_alloc no longer compiles,
// since the :: would stand before a parenthesis.
#define av_frame_alloc (::kit::media_detail::ffmpeg().av_frame_alloc)
#define av_frame_free (::kit::media_detail::ffmpeg().av_frame_free)
#define av_frame_get_buffer (::kit::media_detail::ffmpeg().av_frame_get_buffer)
#define av_frame_make_writable (::kit::media_detail::ffmpeg().av_frame_make_writable)
#define av_frame_unref (::kit::media_detail::ffmpeg().av_frame_unref)
#define av_interleaved_write_frame (::kit::media_detail::ffmpeg().av_interleaved_write_frame)
// Even a mere setting loads the libraries if it is the first call; code that must not cause that
// asks ffmpegLoaded() beforehand.
#define av_log_set_level (::kit::media_detail::ffmpeg().av_log_set_level)
// The preprocessor matches whole identifiers, so this define leaves av_opt_set_int alone, which
// needs its own.
#define av_opt_set (::kit::media_detail::ffmpeg().av_opt_set)
#define av_opt_set_int (::kit::media_detail::ffmpeg().av_opt_set_int)
#define av_packet_alloc (::kit::media_detail::ffmpeg().av_packet_alloc)
#define av_packet_free (::kit::media_detail::ffmpeg().av_packet_free)
#define av_packet_move_ref (::kit::media_detail::ffmpeg().av_packet_move_ref)
#define av_packet_rescale_ts (::kit::media_detail::ffmpeg().av_packet_rescale_ts)
#define av_packet_unref (::kit::media_detail::ffmpeg().av_packet_unref)
#define av_read_frame (::kit::media_detail::ffmpeg().av_read_frame)
#define av_rescale (::kit::media_detail::ffmpeg().av_rescale)
#define av_rescale_q (::kit::media_detail::ffmpeg().av_rescale_q)
#define av_seek_frame (::kit::media_detail::ffmpeg().av_seek_frame)
#define av_strdup (::kit::media_detail::ffmpeg().av_strdup)
#define av_stream_get_side_data (::kit::media_detail::ffmpeg().av_stream_get_side_data)
#define av_stream_new_side_data (::kit::media_detail::ffmpeg().av_stream_new_side_data)
// Inline helpers in FFmpeg's headers were read before this define and still name the real
// function. Using av_err2str, which calls av_strerror inside such a helper, would therefore bring
// back a link dependency on libavutil.
#define av_strerror (::kit::media_detail::ffmpeg().av_strerror)
#define av_write_trailer (::kit::media_detail::ffmpeg().av_write_trailer)
#define avcodec_alloc_context3 (::kit::media_detail::ffmpeg().avcodec_alloc_context3)
#define avcodec_descriptor_get (::kit::media_detail::ffmpeg().avcodec_descriptor_get)
#define avcodec_find_decoder (::kit::media_detail::ffmpeg().avcodec_find_decoder)
#define avcodec_find_encoder (::kit::media_detail::ffmpeg().avcodec_find_encoder)
#define avcodec_find_encoder_by_name (::kit::media_detail::ffmpeg().avcodec_find_encoder_by_name)
#define avcodec_flush_buffers (::kit::media_detail::ffmpeg().avcodec_flush_buffers)
#define avcodec_free_context (::kit::media_detail::ffmpeg().avcodec_free_context)
#define avcodec_open2 (::kit::media_detail::ffmpeg().avcodec_open2)
#define avcodec_parameters_alloc (::kit::media_detail::ffmpeg().avcodec_parameters_alloc)
#define avcodec_parameters_copy (::kit::media_detail::ffmpeg().avcodec_parameters_copy)
#define avcodec_parameters_free (::kit::media_detail::ffmpeg().avcodec_parameters_free)
#define avcodec_parameters_from_context (::kit::media_detail::ffmpeg().avcodec_parameters_from_context)
#define avcodec_parameters_to_context (::kit::media_detail::ffmpeg().avcodec_parameters_to_context)
#define avcodec_receive_frame (::kit::media_detail::ffmpeg().avcodec_receive_frame)
#define avcodec_receive_packet (::kit::media_detail::ffmpeg().avcodec_receive_packet)
#define avcodec_send_frame (::kit::media_detail::ffmpeg().avcodec_send_frame)
#define avcodec_send_packet (::kit::media_detail::ffmpeg().avcodec_send_packet)
// The alphabetical order puts libavfilter's names in the middle of the others. They must go
// through ffmpegFilters(); with ffmpeg() they would not compile, as FFmpegFunctions has no such
// members.
#define avfilter_get_by_name (::kit::media_detail::ffmpegFilters().avfilter_get_by_name)
#define avfilter_graph_alloc (::kit::media_detail::ffmpegFilters().avfilter_graph_alloc)
#define avfilter_graph_config (::kit::media_detail::ffmpegFilters().avfilter_graph_config)
#define avfilter_graph_create_filter (::kit::media_detail::ffmpegFilters().avfilter_graph_create_filter)
#define avfilter_graph_free (::kit::media_detail::ffmpegFilters().avfilter_graph_free)
#define avfilter_graph_parse_ptr (::kit::media_detail::ffmpegFilters().avfilter_graph_parse_ptr)
#define avfilter_inout_alloc (::kit::media_detail::ffmpegFilters().avfilter_inout_alloc)
#define avfilter_inout_free (::kit::media_detail::ffmpegFilters().avfilter_inout_free)
// From here on the names are in the main table again.
#define avformat_alloc_context (::kit::media_detail::ffmpeg().avformat_alloc_context)
#define avformat_alloc_output_context2 (::kit::media_detail::ffmpeg().avformat_alloc_output_context2)
#define avformat_close_input (::kit::media_detail::ffmpeg().avformat_close_input)
#define avformat_find_stream_info (::kit::media_detail::ffmpeg().avformat_find_stream_info)
#define avformat_free_context (::kit::media_detail::ffmpeg().avformat_free_context)
#define avformat_index_get_entries_count (::kit::media_detail::ffmpeg().avformat_index_get_entries_count)
#define avformat_new_stream (::kit::media_detail::ffmpeg().avformat_new_stream)
#define avformat_open_input (::kit::media_detail::ffmpeg().avformat_open_input)
#define avformat_seek_file (::kit::media_detail::ffmpeg().avformat_seek_file)
#define avformat_write_header (::kit::media_detail::ffmpeg().avformat_write_header)
#define avio_closep (::kit::media_detail::ffmpeg().avio_closep)
#define avio_feof (::kit::media_detail::ffmpeg().avio_feof)
#define avio_open (::kit::media_detail::ffmpeg().avio_open)
#define swr_alloc_set_opts2 (::kit::media_detail::ffmpeg().swr_alloc_set_opts2)
#define swr_convert (::kit::media_detail::ffmpeg().swr_convert)
#define swr_free (::kit::media_detail::ffmpeg().swr_free)
#define swr_get_out_samples (::kit::media_detail::ffmpeg().swr_get_out_samples)
#define swr_init (::kit::media_detail::ffmpeg().swr_init)
// The scaling functions share the table with the rest, so a first call to one of them loads all
// five main libraries and not libswscale alone.
#define sws_freeContext (::kit::media_detail::ffmpeg().sws_freeContext)
#define sws_getCachedContext (::kit::media_detail::ffmpeg().sws_getCachedContext)
#define sws_scale (::kit::media_detail::ffmpeg().sws_scale)
