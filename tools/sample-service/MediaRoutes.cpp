// The sample service's video-site and media routes (see SampleService.h).
#include "tools/sample-service/SampleService.h"

#include "tools/sample-service/SampleMedia.h"

#include "kit/base/AppPaths.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// Audio bytes between two ICY title blocks.
constexpr size_t icyInterval = 8192;
// How far an endless stream may run ahead of real time.
constexpr double leadSeconds = 2;

VideoSite::Params paramsOf(const httplib::Request& request)
{
    VideoSite::Params params;
    for (const auto& [name, value] : request.params)
        params.emplace(name, value);
    return params;
}

// A thumbnail that can't be made is answered with 500, as the fault lies with the service and not
// with the requested name.
void sendPicture(httplib::Response& response, const std::string& title, uint32_t colour)
{
    auto png = SampleMedia::thumbnail(title, colour);
    if (!png) {
        response.status = 500;
        return;
    }
    response.set_content(*png, "image/png");
}

void sendPlaylist(httplib::Response& response, const std::optional<std::string>& playlist)
{
    if (!playlist) {
        response.status = 404;
        return;
    }
    response.set_content(*playlist, "application/vnd.apple.mpegurl");
}

// A WAV file cut for streaming: its header with both lengths marked unknown
// (as live encoders send it, so readers play until the connection ends), and
// the sample data to repeat.
struct StationLoop {
    // Everything up to and including the data chunk's length field; it is sent once per
    // connection.
    std::string header;
    std::string data;
};

// Splits a WAV file just after the data chunk's length. The search starts at 12, past the RIFF
// tag, the file length and the WAVE tag. A file without the RIFF tag, without a data chunk or with
// nothing after its length gives no loop.
std::optional<StationLoop> stationLoop(const std::string& wav)
{
    auto tag = wav.find("data", 12);
    if (wav.compare(0, 4, "RIFF") != 0 || tag == std::string::npos || tag + 8 >= wav.size())
        return std::nullopt;
    StationLoop loop { wav.substr(0, tag + 8), wav.substr(tag + 8) };
    // These are the RIFF length and the data length. In a plain 44-byte header the data tag is at
    // 36, so bytes 4 to 7 and 40 to 43 are overwritten.
    for (size_t at : { size_t(4), tag + 4 })
        loop.header.replace(at, 4, "\xff\xff\xff\xff", 4);
    // An even length keeps two-byte samples aligned when the loop starts again. A single byte of
    // data ends up empty here, which sendStation turns down.
    if (loop.data.size() % 2)
        loop.data.pop_back();
    return loop;
}

// ICY's title block: a length byte (in 16-byte units) and the padded text.
std::string icyBlock(const std::string& title)
{
    std::string text = "StreamTitle='" + title + "';";
    // Rounds up to whole 16-byte units, at most 255 of them because the count must fit in one
    // byte. A text of 53 bytes is padded to 64, so the length byte is 4 and the block takes 65
    // bytes.
    text.resize(std::min<size_t>((text.size() + 15) / 16 * 16, 255 * 16), '\0');
    return std::string(1, static_cast<char>(text.size() / 16)) + text;
}

const char* stationTitle(const std::string& name)
{
    if (name == "talk")
        return "Football Talk 24";
    if (name == "terrace")
        return "Terrace Radio";
    return "Matchday Live";
}

} // namespace

// The handlers keep a pointer to this service, so it must outlive the server's handling of
// requests. They ask for baseURL() on each request, not when the routes are added.
void SampleService::addVideoRoutes()
{
    auto& server = *m_server;
    server.Get("/youtube/v3/search", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_site.search(paramsOf(request), baseURL()));
    });
    server.Get("/youtube/v3/videos", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_site.videosReply(paramsOf(request), baseURL()));
    });
    server.Get("/youtube/v3/playlistItems", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_site.playlistItems(paramsOf(request), baseURL()));
    });
    server.Get("/youtube/v3/channels", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_site.channels(paramsOf(request), baseURL()));
    });
    server.Get("/complete/search", [this](const httplib::Request& request, httplib::Response& response) {
        // ASCII only, so the client's Latin-1 reading gets the same texts.
        response.set_content(m_site.suggestions(request.get_param_value("q")).dump(-1, ' ', true),
            "text/javascript; charset=ISO-8859-1");
    });
    server.Get("/results", [this](const httplib::Request& request, httplib::Response& response) {
        // A continuation token wins over the search text: with ctoken present, search_query is not
        // looked at. The playlist route treats its list parameter in the same way.
        if (request.has_param("ctoken"))
            sendJson(response, m_site.continuationPage(request.get_param_value("ctoken"), baseURL()));
        else
            sendJson(response, m_site.searchPage(request.get_param_value("search_query"), baseURL()));
    });
    server.Get("/playlist", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("ctoken"))
            sendJson(response, m_site.continuationPage(request.get_param_value("ctoken"), baseURL()));
        else
            sendJson(response, m_site.playlistPage(request.get_param_value("list"), baseURL()));
    });
    server.Get("/watch", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_site.watchPage(request.get_param_value("v"), baseURL()));
    });
    server.Get(R"(/images/video/([A-Za-z0-9_-]+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
        auto video = m_site.video(request.matches[1]);
        if (!video) {
            response.status = 404;
            return;
        }
        sendPicture(response, video->title, m_site.colourOf(*video));
    });
    // No channel is looked up: the id from the address is itself the text of the picture, so
    // unknown ids get one too.
    server.Get(R"(/images/channel/([A-Za-z0-9_-]+)\.png)", [](const httplib::Request& request, httplib::Response& response) {
        sendPicture(response, request.matches[1], 0x303030);
    });
}

void SampleService::addMediaRoutes()
{
    auto& server = *m_server;
    // Names are lower-case letters or digits only (see the routes), so they stay inside the folder.
    auto mediaFile = [this](const char* folder, const char* contentType) {
        // The handler outlives this call and holds folder and contentType as bare pointers, so
        // pass string literals.
        return [this, folder, contentType](const httplib::Request& request, httplib::Response& response) {
            // The file name is joined from two capture groups, so a route using mediaFile needs a
            // group for the name and one for the extension. With no media folder set, the answer
            // is 404.
            auto bytes = m_media.empty() ? std::nullopt
                                         : kit::readFile(m_media / folder / (std::string(request.matches[1]) + request.matches[2].str()));
            if (!bytes) {
                response.status = 404;
                return;
            }
            // cpp-httplib answers Range requests on this content itself.
            response.set_content(*bytes, contentType);
        };
    };
    server.Get(R"(/media/clips/([a-z]+)(\.mp4))", mediaFile("clips", "video/mp4"));
    server.Get(R"(/media/sounds/([a-z]+)(\.mp3))", mediaFile("sounds", "audio/mpeg"));
    server.Get(R"(/images/crest/([0-9]+)(\.png))", mediaFile("crests", "image/png"));
    server.Get(R"(/media/hls/([a-z]+)\.m3u8)", [this](const httplib::Request& request, httplib::Response& response) {
        sendPlaylist(response, m_site.hlsPlaylist(request.matches[1]));
    });
    server.Get(R"(/media/hls/([a-z]+)(\.ts))", mediaFile("hls", "video/mp2t"));
    server.Get(R"(/media/live/([A-Za-z0-9_-]+)\.m3u8)", [this](const httplib::Request& request, httplib::Response& response) {
        // A live stream runs on real time, like the real one; it began when the service did.
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        sendPlaylist(response, m_site.livePlaylist(request.matches[1], seconds));
    });
    // At most seven digits are accepted, which keeps std::stoll from overflowing on the segment
    // number.
    server.Get(R"(/media/live/([A-Za-z0-9_-]+)/([0-9]{1,7})\.ts)", [this](const httplib::Request& request, httplib::Response& response) {
        auto clip = m_site.liveClip(request.matches[1]);
        auto bytes = clip && !m_media.empty() ? SampleMedia::liveSegment(m_media, *clip, std::stoll(request.matches[2]))
                                              : std::nullopt;
        if (!bytes) {
            response.status = 404;
            return;
        }
        response.set_content(*bytes, "video/mp2t");
    });
    server.Get(R"(/media/radio/([a-z]+))", [this](const httplib::Request& request, httplib::Response& response) {
        sendStation(request, response, request.matches[1]);
    });
}

// Answers with an endless WAV stream, fed piece by piece from a looped file at about the speed it
// plays. The file is read and checked before any audio is sent, so a missing or unusable one can
// still get a plain 404.
void SampleService::sendStation(const httplib::Request& request, httplib::Response& response,
    const std::string& name) const
{
    auto wav = m_media.empty() ? std::nullopt : kit::readFile(m_media / "radio" / (name + ".wav"));
    auto loop = wav ? stationLoop(*wav) : std::nullopt;
    // Empty data must stop here: the fill loop below would never gain a byte, and its remainder
    // would divide by zero.
    if (!loop || loop->data.empty()) {
        response.status = 404;
        return;
    }
    // Title blocks are mixed into the audio only for a client that asked for them, since any other
    // would play them as sound. The icy-metaint header tells it how many audio bytes lie between
    // blocks.
    const bool icy = name == "talk" && request.get_header_value("Icy-MetaData") == "1";
    response.set_header("icy-name", stationTitle(name));
    if (icy)
        response.set_header("icy-metaint", std::to_string(icyInterval));

    struct State {
        StationLoop loop;
        bool icy;
        std::string title;
        size_t sent = 0; // audio bytes, header included
        size_t position = 0; // in the loop's data
        // Audio bytes since the last title block. The count carries over from one piece to the
        // next and includes the WAV header.
        size_t sinceTitle = 0;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        double bytesPerSecond = 0;
    };
    // The provider goes on running after sendStation has returned, so its state is shared with the
    // lambda instead of living on this stack. Each connection gets its own, with its own clock and
    // place in the loop.
    auto state = std::make_shared<State>(State { std::move(*loop), icy, stationTitle(name) });
    state->bytesPerSecond = SampleMedia::stationBytesPerSecond;
    auto stopping = m_stopping;

    // httplib calls this again and again until it returns false. Returning true without writing
    // only asks for another call.
    response.set_chunked_content_provider("audio/wav", [state, stopping](size_t, httplib::DataSink& sink) {
        // Without this test an endless stream would keep its connection busy while the service is
        // trying to stop.
        if (stopping->load())
            return false;
        // Keep no more than a short lead over real time.
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - state->start).count();
        // At 16000 bytes a second, for example, 3 seconds after the start up to 80000 bytes may
        // have gone out; beyond that the call waits 50 ms. The short sleep lets the stop flag be
        // seen soon. The first call never waits, as nothing has been sent.
        if (state->sent > (elapsed + leadSeconds) * state->bytesPerSecond) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return true;
        }
        // The audio: the header once, then the loop for ever; each piece
        // ends where the next title block is due.
        std::string audio;
        if (state->sent == 0)
            audio = state->loop.header;
        // Data shorter than a piece is gone round more than once. With 5000 bytes, no header and
        // position 0, it takes 5000, wraps to 0, then takes 3192 and leaves position at 3192.
        while (audio.size() < icyInterval) {
            auto take = std::min(icyInterval - audio.size(), state->loop.data.size() - state->position);
            audio.append(state->loop.data, state->position, take);
            state->position = (state->position + take) % state->loop.data.size();
        }
        std::string out;
        for (char byte : audio) {
            out += byte;
            // The counter moves only for ICY clients, because && stops at the first false operand.
            // Title bytes go to out alone and are not counted, as the interval covers audio only.
            if (state->icy && ++state->sinceTitle == icyInterval) {
                // A new title every minute of audio or so.
                auto minute = static_cast<long>(state->sent / state->bytesPerSecond / 60);
                // The total sent is still the one from before this piece, so part 2 first appears
                // in a piece that starts after 60 seconds of audio.
                out += icyBlock(state->title + ": the phone-in, part " + std::to_string(minute + 1));
                state->sinceTitle = 0;
            }
        }
        // Adds the audio without the title blocks, so they don't disturb the pacing. Once the
        // client has gone, the write fails and its false ends the stream.
        state->sent += audio.size();
        return sink.write(out.data(), out.size());
    });
}
