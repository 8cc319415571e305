// bench_data: how fast the object store saves and fetches.
//
//   1. insert 10,000 objects and write them in one save (file store, WAL);
//   2. fetch the 50 newest of those 10,000 by an indexed key, sorted by an
//      indexed date, newest first: once with one index per attribute, once
//      with an index over the key and the date.
// Each is run several times on a fresh store in a temporary app home; the
// median and the best run are printed in milliseconds.
#include "kit/base/AppPaths.h"
#include "kit/data/ObjectContext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rowCount = 10000;
constexpr int runs = 7;
constexpr int fetchesPerRun = 200;

kit::ObjectModel benchModel(bool compoundIndex)
{
    auto entity = kit::EntityDescription("VideoItemEntity")
            .text("playlistID", kit::AttributeOptions().withIndex())
            .integer16("priority")
            .date("updateTime", kit::AttributeOptions().withIndex())
            .text("videoId")
            .text("videoThumbnail")
            .text("videoTitle")
            .text("videoType")
            .text("videoURL");
    if (compoundIndex)
        entity.index({ "playlistID", "updateTime" });
    return kit::ObjectModel("BenchModel", { entity });
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void report(const char* name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-60s median %8.3f ms   best %8.3f ms\n", name, samples[samples.size() / 2], samples.front());
}

std::shared_ptr<kit::ObjectContext> freshStore(bool compoundIndex)
{
    std::filesystem::remove_all(kit::AppPaths::library());
    auto store = kit::ObjectStore::open(benchModel(compoundIndex));
    if (!store) {
        std::fprintf(stderr, "cannot open the store: %s\n", store.error().message.c_str());
        std::exit(1);
    }
    return kit::ObjectContext::make(*store);
}

void insertRows(kit::ObjectContext& context)
{
    for (int index = 0; index < rowCount; ++index) {
        auto object = context.insert("VideoItemEntity");
        object->setValue("playlistID", "recent-device");
        object->setValue("updateTime", kit::Date::fromSeconds(1700000000.0 + index));
        object->setValue("videoId", "video-" + std::to_string(index));
        object->setValue("videoThumbnail", "https://example.invalid/thumbnails/" + std::to_string(index) + ".jpg");
        object->setValue("videoTitle", "Match highlights number " + std::to_string(index));
        object->setValue("videoType", "recent");
        object->setValue("videoURL", "12:34");
    }
}

} // namespace

int main()
{
    auto home = std::filesystem::temp_directory_path() / ("kickmora-bench-data-" + std::to_string(getpid()));
    kit::AppPaths::setHome(home);

    std::vector<double> insertTimes, saveTimes;
    for (int run = 0; run < runs; ++run) {
        auto context = freshStore(true);
        auto start = Clock::now();
        insertRows(*context);
        auto inserted = Clock::now();
        if (auto error = context->save()) {
            std::fprintf(stderr, "save failed: %s\n", error->message.c_str());
            return 1;
        }
        auto saved = Clock::now();
        insertTimes.push_back(milliseconds(saved - start));
        saveTimes.push_back(milliseconds(saved - inserted));
    }
    report("insert 10,000 objects and save once (total)", insertTimes);
    report("  of which the save itself", saveTimes);

    for (bool compoundIndex : { false, true }) {
        auto context = freshStore(compoundIndex);
        insertRows(*context);
        if (context->save())
            return 1;
        auto request = kit::FetchRequest("VideoItemEntity")
                           .where(kit::Predicate::equal("playlistID", "recent-device"))
                           .sortedBy("updateTime", false)
                           .limit(50);
        std::vector<double> fetchTimes;
        for (int run = 0; run < runs; ++run) {
            auto fresh = kit::ObjectContext::make(context->store());
            auto start = Clock::now();
            for (int fetch = 0; fetch < fetchesPerRun; ++fetch) {
                auto fetched = fresh->fetch(request);
                if (!fetched || fetched->size() != 50 || fetched->front()->date("updateTime") != kit::Date::fromSeconds(1700000000.0 + rowCount - 1)) {
                    std::fprintf(stderr, "fetch gave a wrong result\n");
                    return 1;
                }
            }
            fetchTimes.push_back(milliseconds(Clock::now() - start) / fetchesPerRun);
        }
        report(compoundIndex ? "fetch 50 newest of 10,000, index (playlistID, updateTime)"
                             : "fetch 50 newest of 10,000, indexes playlistID, updateTime",
            fetchTimes);
    }

    std::filesystem::remove_all(home);
    return 0;
}
