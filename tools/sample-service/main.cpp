// sample-service: serves the built-in sample world on 127.0.0.1 until
// interrupted, for `make run` (scripts/run-app) and by hand.
//
//   sample-service [--port N] [--resources DIR] [--bundle DIR] [--media DIR]
//
// The first line on standard output is "port <N>", once the service
// answers. The media (clips, sounds, radio loops, pictures) are made into
// the --media folder when it lacks them (default: the app's caches). With
// --bundle, DIR becomes a resources folder for the app that
// points at this service (see RunBundle), and the local database's writable
// copy under the app home gets today's sample nodes.
#include "tools/sample-service/RunBundle.h"
#include "tools/sample-service/SampleMedia.h"
#include "tools/sample-service/SampleService.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: sample-service [--port N] [--resources DIR] [--bundle DIR] [--media DIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    std::filesystem::path resources = kit::Bundle::main().root();
    std::optional<std::filesystem::path> bundle;
    std::filesystem::path media = kit::AppPaths::caches() / "SampleMedia";
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (index + 1 >= argc)
            return usage();
        std::string value = argv[++index];
        if (argument == "--port") {
            if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
                return usage();
            port = std::stoi(value);
        } else if (argument == "--resources") {
            resources = value;
        } else if (argument == "--bundle") {
            bundle = value;
        } else if (argument == "--media") {
            media = value;
        } else {
            return usage();
        }
    }

    // Block the stop signals before any thread starts, so only the wait
    // below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    auto world = SampleWorld::load(resources / "SampleData", error);
    if (!world) {
        std::cerr << "sample-service: " << error << "\n";
        return 1;
    }
    if (!SampleMedia::ensure(media, error) || !SampleMedia::ensureCrests(media, world->teams(), error)) {
        std::cerr << "sample-service: " << error << "\n";
        return 1;
    }
    auto service = SampleService::start(std::move(*world), resources, port, error, media);
    if (!service) {
        std::cerr << "sample-service: " << error << "\n";
        return 1;
    }
    if (bundle) {
        auto again = SampleWorld::load(resources / "SampleData", error);
        auto renderer = service->renderer();
        auto database = again ? again->database(renderer) : kit::Json();
        if (!again || !RunBundle::write(resources, *bundle, *again, renderer, service->baseURL(), error)
            || !RunBundle::refreshDatabaseCopy(kit::AppPaths::library() / "Database" / "database.json", database, error)) {
            std::cerr << "sample-service: " << error << "\n";
            return 1;
        }
    }
    std::printf("port %d\n", service->port());
    std::fflush(stdout);
    std::cerr << "sample-service: serving the sample world at " << service->baseURL() << "\n";

    int received = 0;
    sigwait(&stopSignals, &received);
    service->stop();
    return 0;
}
