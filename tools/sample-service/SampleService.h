// SampleService: the football service's stand-in, serving a SampleWorld over
// HTTP on 127.0.0.1, for `make run` and integration tests.
//
// The routes follow the football service's URL shapes (the paths of the
// manifest's live-score template and section URLs):
//   GET  /data/tab/important?start=...          match list
//   GET  /data/league/<league>/rounds           standings rounds
//   GET  /data/league/<league>/schedule         rounds menu
//   GET  /data/league/<league>/round/<n>/matches one round's matches
//   GET  /data/news                             news articles
//   POST /data/highlights (form: total, ...)    highlight videos
//   GET  /match/<id>/stats | /match/<id>/lineups a small page
//   GET  /images/crest.png | /images/thumb.png  the sample pictures
//   GET  /images/crest/<team id>.png          a team's crest
//   GET  /media/highlight.mp4                   a short sample video
//   GET  /media/radio.mp3 | /media/sound.mp3    a short sample sound
//   GET  /tracking?...                          usage hits (204, not kept)
// and, from the generated media folder (SampleMedia) and the video catalogue
// (VideoSite):
//   GET  /youtube/v3/{search,videos,playlistItems,channels}  the data API
//   GET  /complete/search?q=...&output=firefox  search suggestions
//   GET  /results?search_query=... | ?ctoken=... the search page (page JSON)
//   GET  /playlist?list=... | ?ctoken=...       the playlist page
//   GET  /watch?v=...                           the watch page with formats
//   GET  /images/video/<id>.png | /images/channel/<id>.png  pictures
//   GET  /media/clips/<name>.mp4 | /media/sounds/<name>.mp3  clips, sounds
//   GET  /media/hls/<clip>.m3u8 | /media/hls/<clip>.ts    HLS, ended
//   GET  /media/live/<id>.m3u8 | /media/live/<id>/<n>.ts  HLS, live (segments
//        made on request, their times running on from one to the next)
//   GET  /media/radio/<name>                    a station: endless WAV audio;
//        "talk" sends ICY titles to a client that asks (Icy-MetaData: 1)
// Unknown paths answer 404. Every reply is rendered when asked, with the
// dates of that moment (kit's clock). The server runs on its own thread;
// stop() (or destruction) ends it and joins the thread.
#pragma once

#include "tools/sample-service/SampleWorld.h"
#include "tools/sample-service/VideoSite.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}

class SampleService {
public:
    // Listens on `port` (0: any free port). `resources` is where the pictures
    // and the video catalogue come from, `media` the folder SampleMedia made
    // (empty: the generated media answer 404). nullptr with `error` set when
    // the port cannot be bound or the catalogue cannot be read.
    static std::unique_ptr<SampleService> start(SampleWorld world, std::filesystem::path resources, int port,
        std::string& error, std::filesystem::path media = {});
    ~SampleService();
    SampleService(const SampleService&) = delete;
    SampleService& operator=(const SampleService&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string baseURL() const;
    // baseURL() + pathAndQuery
    std::string url(std::string_view pathAndQuery) const;
    // What `world` renders to at this moment for this service.
    SampleTemplate renderer() const;

    void stop();

private:
    SampleService(SampleWorld world, VideoSite site, std::filesystem::path resources, std::filesystem::path media);
    void addRoutes();
    void addVideoRoutes();
    void addMediaRoutes();
    void sendStation(const httplib::Request&, httplib::Response&, const std::string& name) const;
    void sendJson(httplib::Response&, const std::optional<kit::Json>&) const;
    void sendFile(httplib::Response&, const std::filesystem::path& relativePath, const char* contentType) const;

    SampleWorld m_world;
    VideoSite m_site;
    std::filesystem::path m_resources;
    std::filesystem::path m_media;
    // Set by stop(): endless streams end at their next chunk.
    std::shared_ptr<std::atomic<bool>> m_stopping = std::make_shared<std::atomic<bool>>(false);
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};
