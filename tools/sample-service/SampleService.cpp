/*
 * Serves the sample world over HTTP on the loopback address. start() loads the data, registers the
 * routes, binds the port and only then runs the server's loop on a thread of its own, which stop()
 * ends and joins. Handlers build each JSON reply from m_world with a new renderer, and sendJson
 * and sendFile turn what is absent into a 404. The routes capture the service itself, so it has to
 * outlive the loop, which the destructor sees to by calling stop().
 */
#include "tools/sample-service/SampleService.h"

#include "tools/sample-service/MatchPages.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Date.h"

#include <httplib.h>

#include <chrono>

namespace {

constexpr const char* jsonType = "application/json; charset=utf-8";

} // namespace

// Port 0 means any free port. On failure the result is null and error says why.
std::unique_ptr<SampleService> SampleService::start(SampleWorld world, std::filesystem::path resources, int port,
    std::string& error, std::filesystem::path media)
{
    // The path is used here before it is moved into the service below; after that the parameter
    // must not be read.
    auto site = VideoSite::load(resources / "SampleData" / "videos.json", error);
    if (!site)
        return nullptr;
    std::unique_ptr<SampleService> service(
        new SampleService(std::move(world), std::move(*site), std::move(resources), std::move(media)));
    // Routes go in before the thread starts, because the loop reads the table of handlers without
    // a lock.
    service->addRoutes();
    service->addVideoRoutes();
    service->addMediaRoutes();
    auto& server = *service->m_server;
    if (port == 0) {
        // Binding apart from listening lets the caller learn the port, or the failure, before the
        // thread exists. A failed bind gives -1 here, which the check below catches.
        service->m_port = server.bind_to_any_port("127.0.0.1");
    } else if (server.bind_to_port("127.0.0.1", port)) {
        service->m_port = port;
    } else {
        service->m_port = -1;
    }
    if (service->m_port <= 0) {
        error = "cannot listen on 127.0.0.1" + (port ? ":" + std::to_string(port) : std::string());
        return nullptr;
    }
    // The reference stays valid when the returned pointer is moved, since the server lives on the
    // heap and is owned by the service.
    service->m_thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop before the loop runs would be lost (and the join would wait
    // for ever), so return only once it runs.
    for (int waited = 0; !server.is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return service;
}

SampleService::SampleService(SampleWorld world, VideoSite site, std::filesystem::path resources,
    std::filesystem::path media)
    : m_world(std::move(world))
    , m_site(std::move(site))
    , m_resources(std::move(resources))
    , m_media(std::move(media))
    , m_server(std::make_unique<httplib::Server>())
{
    // One request per connection, so stopping never waits for an idle
    // keep-alive connection to time out.
    m_server->set_keep_alive_max_count(1);
}

SampleService::~SampleService() { stop(); }

// May be called again: once joined, the thread is no longer joinable, so the destructor's call
// after an explicit stop does no harm. Do not call it from a request handler, because the loop
// waits for its handlers and the join waits for the loop.
void SampleService::stop()
{
    m_stopping->store(true);
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string SampleService::baseURL() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string SampleService::url(std::string_view pathAndQuery) const { return baseURL() + std::string(pathAndQuery); }

// Made anew for each reply, so times follow the clock while the service runs. It needs m_port, so
// it is of use only once start() has bound the port.
SampleTemplate SampleService::renderer() const { return SampleTemplate(kit::Date::now(), baseURL()); }

// An empty optional is how the world's lookups say that they have no such item.
void SampleService::sendJson(httplib::Response& response, const std::optional<kit::Json>& reply) const
{
    if (!reply) {
        response.status = 404;
        response.set_content("{\"error\":\"not found\"}", jsonType);
        return;
    }
    response.set_content(reply->dump(), jsonType);
}

void SampleService::sendFile(httplib::Response& response, const std::filesystem::path& relativePath,
    const char* contentType) const
{
    // Read on each request, so a changed file is served without a restart.
    auto bytes = kit::readFile(m_resources / relativePath);
    if (!bytes) {
        response.status = 404;
        return;
    }
    // cpp-httplib answers Range requests on this content itself, which the
    // media players use to seek.
    response.set_content(*bytes, contentType);
}

void SampleService::addRoutes()
{
    auto& server = *m_server;
    server.Get("/data/tab/important", [this](const httplib::Request&, httplib::Response& response) {
        sendJson(response, m_world.matchList(renderer()));
    });
    // The pattern has to match the whole path, and matches[1] is the part in the first brackets. A
    // league name with capitals matches no route, so it gets the server's own 404 and not the one
    // of sendJson.
    server.Get(R"(/data/league/([a-z0-9-]+)/rounds)", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_world.standings(request.matches[1], renderer()));
    });
    server.Get(R"(/data/league/([a-z0-9-]+)/schedule)", [this](const httplib::Request& request, httplib::Response& response) {
        sendJson(response, m_world.schedule(request.matches[1], renderer()));
    });
    server.Get(R"(/data/league/([a-z0-9-]+)/round/([0-9]+)/matches)",
        [this](const httplib::Request& request, httplib::Response& response) {
            sendJson(response, m_world.roundMatches(request.matches[1], request.matches[2], renderer()));
        });
    server.Get("/data/news", [this](const httplib::Request&, httplib::Response& response) {
        sendJson(response, m_world.news(renderer()));
    });
    server.Post("/data/highlights", [this](const httplib::Request& request, httplib::Response& response) {
        std::optional<size_t> total;
        if (request.has_param("total")) {
            const auto text = request.get_param_value("total");
            // At most five digits, so stoul cannot overflow or throw. "20" gives 20, while an
            // empty text, "abc" or "123456" counts as no total at all.
            if (!text.empty() && text.size() < 6 && text.find_first_not_of("0123456789") == std::string::npos)
                total = std::stoul(text);
        }
        sendJson(response, m_world.highlights(total, renderer()));
    });
    server.Get(R"(/match/([0-9]+)/(stats|lineups))", [this](const httplib::Request& request, httplib::Response& response) {
        // The id comes from the path's digits only (see the route).
        const std::string id = request.matches[1];
        // Stays an empty object when no entry has the id, and the page is then made from that
        // instead of answering 404.
        kit::Json match = kit::Json::object();
        const kit::Json list = m_world.matchList(renderer());
        for (const auto& entry : list.value("list", kit::Json::array()))
            if (entry.is_object() && entry.value("match_id", "") == id)
                match = entry;
        // The route admits only these two words, so anything but stats is lineups.
        response.set_content(request.matches[2] == "stats" ? matchStatsPage(id, match) : matchLineupsPage(id, match),
            "text/html; charset=utf-8");
    });
    server.Get("/images/crest.png", [this](const httplib::Request&, httplib::Response& response) {
        sendFile(response, "circle@2x.png", "image/png");
    });
    server.Get("/images/thumb.png", [this](const httplib::Request&, httplib::Response& response) {
        sendFile(response, "default.png", "image/png");
    });
    server.Get("/media/highlight.mp4", [this](const httplib::Request&, httplib::Response& response) {
        sendFile(response, "SampleData/highlight.mp4", "video/mp4");
    });
    // Both names answer with the same file.
    server.Get(R"(/media/(radio|sound)\.mp3)", [this](const httplib::Request&, httplib::Response& response) {
        sendFile(response, "SampleData/sound.mp3", "audio/mpeg");
    });
    // The usage hits: taken and forgotten, as the real one only counts them.
    server.Get("/tracking", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
}
