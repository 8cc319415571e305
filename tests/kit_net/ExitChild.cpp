// A short program that starts a download and ends, as the exit tests run it
// again and again: the network worker may still be loading libcurl and
// setting up TLS, or be half way through the song, a feed request waits for
// its answer, and the worker queues hold blocks due later on the clock. It
// ends as every program does, with kit::shutdown() before main returns; its
// exit status is 0 unless something of that outlived main into exit.
// Arguments: the app home, the song's URL, the feed's URL, and "at-once"
// (end right after starting) or "under-way" (end once bytes arrived).
#include "kit/base/AppPaths.h"
#include "kit/base/Queue.h"
#include "kit/base/Shutdown.h"
#include "kit/net/Downloader.h"
#include "kit/net/HttpClient.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    kit::AppPaths::setHome(argv[1]);
    const std::string mode = argv[4];
    std::atomic<int64_t> received { 0 };
    auto download = kit::Downloader::shared().download(
        argv[2], "song.mp3", [&](int64_t bytes, int64_t) { received = bytes; }, [](kit::DownloadResult) { }, kit::globalQueue());
    auto feed = kit::HttpClient::shared().get(argv[3], [](kit::HttpResult) { }, kit::systemQueue());
    kit::globalQueue().asyncAfter(0.01, [] { });
    kit::systemQueue().asyncAfter(30, [] { });
    if (mode == "under-way") {
        // The parent's server sends part of the song and holds the rest.
        for (int wait = 0; wait < 2000 && received == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (received == 0) {
            std::printf("no byte arrived; %zu transfers\n", kit::Downloader::shared().activeTransfers());
            return 3;
        }
    }
    // The tokens stay: the transfers are still running when the program ends.
    kit::shutdown();
    return 0;
}
