// bench_data: how fast the app's own store lists and saves.
//
//   1. For 1,000, 10,000 and 100,000 rows per entity, every list query of the
//      app's access objects asked for its newest 50 (through the app's own
//      call where it takes a limit, else the app's request with a limit).
//      Each result is checked (which rows, in which order), and the app's
//      own call must list the same rows first.
//   2. 10,000 playlist videos inserted through the app's view context and
//      written in one save, against raw SQLite writing the same rows into a
//      table with the same schema and indexes (copied from the app's store),
//      one transaction, one prepared statement, same journal and sync modes.
//      Runs alternate; both sides end with the row count checked.
// Medians are printed with the lowest and highest run, and the machine's
// load before and after. Any wrong result ends the bench with status 1.
#include "ListQueries.h"

#include "Core/CoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreAccess.h"
#include "Core/StoreContainer.h"
#include "kit/base/AppPaths.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int runs = 7;
constexpr int insertCount = 10000;

[[noreturn]] void failBench(const std::string& what)
{
    std::fprintf(stderr, "bench_data: %s\n", what.c_str());
    std::exit(1);
}

double millisecondsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Spread {
    double median, low, high;
};

Spread spreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return { samples[samples.size() / 2], samples.front(), samples.back() };
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " (1 min), " + five + " (5 min) on " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores";
}

// The app's access objects print row counts on every list; the bench keeps
// its own output readable.
struct QuietAppOutput {
    std::ostringstream sink;
    std::streambuf* kept = std::cout.rdbuf(sink.rdbuf());
    ~QuietAppOutput() { std::cout.rdbuf(kept); }
};

void freshAppStore()
{
    StoreContainer::reset();
    std::error_code ignored;
    fs::remove_all(kit::AppPaths::library(), ignored);
    if (!StoreAccess::viewContext() || StoreContainer::shared().isInMemory())
        failBench("cannot open the app's store");
}

std::vector<std::string> idsOf(const ListQueries::Query& query, kit::ObjectContext& context)
{
    auto rows = context.fetch(query.request);
    if (!rows)
        failBench(query.name + ": " + rows.error().message);
    std::vector<std::string> ids;
    for (const auto& row : *rows)
        ids.push_back(row->text(query.idKey).value_or(""));
    return ids;
}

void checkQuery(const ListQueries::Query& query, kit::ObjectContext& context, int rows)
{
    auto expected = ListQueries::expectedIds(query, rows);
    if (idsOf(query, context) != expected)
        failBench(query.name + ": the request gave other rows than its newest " + std::to_string(ListQueries::newest));
    if (!query.appCall)
        return;
    auto listed = query.appCall();
    if (listed.empty() != expected.empty())
        failBench(query.name + ": the app's call listed " + std::to_string(listed.size()) + " rows");
    std::size_t compared = std::min(listed.size(), expected.size());
    if (!std::equal(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(compared), expected.begin()))
        failBench(query.name + ": the app's call lists other rows first than the request");
}

// Milliseconds per run of `work`, repeated enough per sample to be measurable.
Spread timePerCall(const std::function<void()>& work)
{
    auto start = Clock::now();
    work();
    double once = std::max(millisecondsSince(start), 0.001);
    int repeats = std::clamp(static_cast<int>(20.0 / once), 1, 2000);
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        start = Clock::now();
        for (int repeat = 0; repeat < repeats; ++repeat)
            work();
        samples.push_back(millisecondsSince(start) / repeats);
    }
    return spreadOf(samples);
}

void benchListQueries(int rows)
{
    freshAppStore();
    auto context = StoreAccess::viewContext();
    auto start = Clock::now();
    if (auto error = ListQueries::fillStore(*context, rows); !error.empty())
        failBench("filling the store: " + error);
    std::printf("\n%d rows per entity (filled in %.0f ms); newest %zu, ms per call: median [lowest, highest]\n", rows,
        millisecondsSince(start), ListQueries::newest);

    QuietAppOutput quiet;
    for (const auto& query : ListQueries::listQueries()) {
        checkQuery(query, *context, rows);
        auto spread = timePerCall([&] {
            if (query.appCallIsLimited)
                query.appCall();
            else if (!context->fetch(query.request))
                failBench(query.name + ": the fetch failed");
        });
        std::printf("  %-58s %9.3f [%.3f, %.3f]%s\n", query.name.c_str(), spread.median, spread.low, spread.high,
            query.appCallIsLimited ? "" : "  (request)");
    }
}

// Row i of the insert bench, as CoreDataModel fills a playlist video.
struct VideoRow {
    std::string videoId, title, playlistID, duration, thumbnail, videoType;
    double updateTime;
};

VideoRow videoRow(int i)
{
    return { "video-" + std::to_string(i), "Match highlights number " + std::to_string(i), "recent-device", "12:34",
        "https://example.invalid/thumbnails/" + std::to_string(i) + ".jpg", "recent", ListQueries::baseTime + i };
}

struct InsertTimes {
    double total, save;
};

InsertTimes insertThroughApp()
{
    freshAppStore();
    auto context = StoreAccess::viewContext();
    auto start = Clock::now();
    for (int i = 0; i < insertCount; ++i) {
        auto fields = videoRow(i);
        auto row = context->insert(RadioFavouriteModel::videoItemEntity);
        row->setValue("videoId", fields.videoId);
        row->setValue("videoTitle", fields.title);
        row->setValue("playlistID", fields.playlistID);
        row->setValue("videoURL", fields.duration);
        row->setValue("videoThumbnail", fields.thumbnail);
        row->setValue("updateTime", kit::Date::fromSeconds(fields.updateTime));
        row->setValue("videoType", fields.videoType);
    }
    auto saving = Clock::now();
    if (auto error = context->save())
        failBench("the app's save failed: " + error->message);
    InsertTimes times { millisecondsSince(start), millisecondsSince(saving) };
    auto count = context->count(kit::FetchRequest(RadioFavouriteModel::videoItemEntity));
    if (!count || *count != insertCount)
        failBench("the app's store holds another number of rows than it saved");
    return times;
}

void execOrFail(sqlite3* database, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        failBench("raw SQLite: " + message + " in " + sql);
    }
}

// The CREATE statements of the playlist-video table and its indexes in the app's store.
std::vector<std::string> appVideoSchema()
{
    freshAppStore();
    sqlite3* database = StoreAccess::viewContext()->store()->database();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY type DESC", -1,
        &statement, nullptr);
    sqlite3_bind_text(statement, 1, RadioFavouriteModel::videoItemEntity, -1, SQLITE_STATIC);
    std::vector<std::string> schema;
    while (sqlite3_step(statement) == SQLITE_ROW)
        schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (schema.size() < 2)
        failBench("the app's store has no indexed playlist-video table");
    return schema;
}

double insertThroughSqlite(const std::vector<std::string>& schema)
{
    fs::path file = kit::AppPaths::library() / "raw.sqlite";
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(fs::path(file.string() + suffix));
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        failBench("raw SQLite: cannot open " + file.string());
    execOrFail(database, "PRAGMA journal_mode=WAL");
    execOrFail(database, "PRAGMA synchronous=FULL");
    for (const auto& create : schema)
        execOrFail(database, create);

    auto start = Clock::now();
    execOrFail(database, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database,
        "INSERT INTO \"VideoItemEntity\" (\"playlistID\", \"priority\", \"updateTime\", \"videoId\", \"videoThumbnail\", \"videoTitle\", "
        "\"videoType\", \"videoURL\") VALUES (?, 0, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    for (int i = 0; i < insertCount; ++i) {
        auto fields = videoRow(i);
        sqlite3_bind_text(insert, 1, fields.playlistID.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 2, fields.updateTime);
        sqlite3_bind_text(insert, 3, fields.videoId.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, fields.thumbnail.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, fields.title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, fields.videoType.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, fields.duration.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            failBench(std::string("raw SQLite: ") + sqlite3_errmsg(database));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execOrFail(database, "COMMIT");
    double total = millisecondsSince(start);

    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(database, "SELECT count(*) FROM \"VideoItemEntity\"", -1, &count, nullptr);
    bool whole = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == insertCount;
    sqlite3_finalize(count);
    sqlite3_close_v2(database);
    if (!whole)
        failBench("raw SQLite holds another number of rows than it wrote");
    return total;
}

void benchInserts()
{
    auto schema = appVideoSchema();
    std::vector<double> appTotals, appSaves, raw, ratios;
    for (int run = 0; run < runs; ++run) {
        auto app = insertThroughApp();
        double sqlite = insertThroughSqlite(schema);
        appTotals.push_back(app.total);
        appSaves.push_back(app.save);
        raw.push_back(sqlite);
        ratios.push_back(app.total / sqlite);
    }
    std::printf("\n%d playlist videos in one save (%zu indexes), ms: median [lowest, highest]\n", insertCount, schema.size() - 1);
    for (const auto& [name, samples] : { std::pair { "app: insert, fill and save", appTotals }, std::pair { "  of which the save", appSaves },
             std::pair { "raw SQLite: same rows, same schema", raw } }) {
        auto spread = spreadOf(samples);
        std::printf("  %-58s %9.3f [%.3f, %.3f]\n", name, spread.median, spread.low, spread.high);
    }
    auto ratio = spreadOf(ratios);
    std::printf("  %-58s %9.2f [%.2f, %.2f]\n", "app / raw SQLite (paired runs)", ratio.median, ratio.low, ratio.high);
}

} // namespace

int main()
{
    auto home = fs::temp_directory_path() / ("kickmora-bench-data-" + std::to_string(getpid()));
    kit::AppPaths::setHome(home);
    std::printf("bench_data: the app's store; load %s\n", loadAverage().c_str());

    for (int rows : { 1000, 10000, 100000 })
        benchListQueries(rows);
    benchInserts();

    StoreContainer::reset();
    fs::remove_all(home);
    std::printf("\nload after: %s\n", loadAverage().c_str());
    return 0;
}
