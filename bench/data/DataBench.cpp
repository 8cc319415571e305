// bench_data: how fast the app's own store lists and saves.
//
//   1. For 1,000, 10,000 and 100,000 rows per entity, every list query of the
//      app's access objects asked for its newest 50 (through the app's own
//      call where it takes a limit, else the app's request with a limit;
//      the call alone is timed, not the bench's reading of the rows' names).
//      Each result is checked (which rows, in which order), and the app's
//      own call must list the same rows first. Beside it, raw SQLite on a
//      connection of its own to the same file, with the store's settings:
//      the same SELECT prepared once, bound and stepped, every column of
//      every row read into memory; its rows checked alike. The two are
//      timed in turns, pair by pair, and a list's ratio is the median of
//      its pairs' ratios.
//   2. 10,000 playlist videos inserted through the app's view context and
//      written in one save, against raw SQLite writing the same rows into a
//      table with the same schema and indexes (copied from the app's store),
//      one transaction, the same 32-row INSERT statements the app's save
//      uses (prepared once), the store's journal, sync and cache settings. Each side goes first every other run; both end with
//      the row count checked; wall and CPU time are both given, and each
//      side's page faults (on a virtual machine a fault can cost as much as
//      tens of thousands of instructions). The app's
//      objects are let go before the raw side runs, so it works on a heap
//      as clean as the app's.
// `bench_data lists TEXT` times only the lists whose names hold TEXT.
// Medians are printed with the lowest and highest sample or pair, and the
// machine's load before and after. Any wrong result ends the bench with
// status 1, and so does a goal missed: the 10,000-row save, and every list's
// newest 50 of 100,000, at most 1.1 times raw SQLite.
#include "ListQueries.h"

#include "Core/CoreDataModel.h"
#include "Core/RadioFavouriteModel.h"
#include "Core/StoreAccess.h"
#include "Core/StoreContainer.h"
#include "kit/base/AppPaths.h"
#include "kit/data/ObjectStore.h"
#include "kit/data/SqlQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int insertRuns = 15;
constexpr int insertCount = 10000;
// Rows in one INSERT statement, as the app's save writes them.
constexpr int rawBatchRows = 32;
// The app at most this many times raw SQLite, on the save and on every list
// of the biggest store.
constexpr double goalRatio = 1.1;
constexpr int goalRows = 100000;
int goalsMissed = 0;

[[noreturn]] void failBench(const std::string& what)
{
    std::fprintf(stderr, "bench_data: %s\n", what.c_str());
    std::exit(1);
}

double millisecondsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// CPU time of this thread: on a loaded machine it shows the work done apart
// from the waits (the disk's syncs, other programs).
double cpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Page faults of this thread so far: memory first touched (or touched again
// after the heap gave it back) costs the save a fault a page.
long pageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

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

// The app's call and raw SQLite's, timed in turns. Each side first runs a
// few times, so what one call leaves for the next (a previous list's objects
// to let go, a statement to compile, a cold cache) is paid before timing,
// and the calls a sample takes are fixed from raw SQLite's fastest warm call:
// both sides make the same number of calls in a sample of about
// `sampleMilliseconds`. Then `pairs` pairs of samples, the side that goes
// first changing every pair; each pair gives a ratio, in wall and in
// processor time, so a spike of load shifts one pair, not the comparison.
struct Paired {
    Spread app, raw, ratio, cpuRatio;
    int calls;
};

constexpr int pairs = 31;
constexpr double sampleMilliseconds = 4.0;
constexpr int warmCalls = 8;

Paired timePaired(const std::function<void()>& app, const std::function<void()>& raw)
{
    for (int call = 0; call < warmCalls; ++call) {
        app();
        raw();
    }
    double fastest = 1e9;
    for (int call = 0; call < warmCalls; ++call) {
        auto start = Clock::now();
        raw();
        fastest = std::min(fastest, millisecondsSince(start));
    }
    const int calls = std::clamp(static_cast<int>(sampleMilliseconds / std::max(fastest, 0.0005)), 1, 20000);
    struct Sample {
        double wall, cpu;
    };
    auto sample = [calls](const std::function<void()>& work) {
        auto start = Clock::now();
        double cpuStart = cpuMilliseconds();
        for (int call = 0; call < calls; ++call)
            work();
        return Sample { millisecondsSince(start) / calls, (cpuMilliseconds() - cpuStart) / calls };
    };
    std::vector<double> appTimes, rawTimes, ratios, cpuRatios;
    for (int pair = 0; pair < pairs; ++pair) {
        Sample appSample {}, rawSample {};
        if (pair % 2 == 0) {
            appSample = sample(app);
            rawSample = sample(raw);
        } else {
            rawSample = sample(raw);
            appSample = sample(app);
        }
        appTimes.push_back(appSample.wall);
        rawTimes.push_back(rawSample.wall);
        ratios.push_back(appSample.wall / rawSample.wall);
        cpuRatios.push_back(appSample.cpu / std::max(rawSample.cpu, 1e-9));
    }
    return { spreadOf(appTimes), spreadOf(rawTimes), spreadOf(ratios), spreadOf(cpuRatios), calls };
}

// One list query in raw SQLite: the app's SELECT prepared once on a
// connection of its own to the store's file (the store's page cache), run
// with the request's values bound, every column of every row read into memory.
class RawList {
public:
    RawList(const std::filesystem::path& file, const ListQueries::Query& query, const kit::ObjectModel& model)
    {
        if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            failBench("raw SQLite: cannot open " + file.string());
        sqlite3_exec(database, "PRAGMA cache_size=-4096", nullptr, nullptr, nullptr);
        const auto* entity = model.entity(query.request.entityName);
        if (!entity)
            failBench(query.name + ": no entity " + query.request.entityName);
        auto select = kit::SqlQuery::select(*entity, query.request);
        if (!select)
            failBench(query.name + ": " + select.error().message);
        if (sqlite3_prepare_v2(database, select->sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            failBench(query.name + ": raw SQLite: " + sqlite3_errmsg(database));
        bindings = select->bindings;
        idColumn = 1 + static_cast<int>(std::find_if(entity->attributes().begin(), entity->attributes().end(),
                                             [&](const auto& attribute) { return attribute.name == query.idKey; })
            - entity->attributes().begin());
    }
    ~RawList()
    {
        sqlite3_finalize(statement);
        sqlite3_close_v2(database);
    }
    RawList(const RawList&) = delete;
    RawList& operator=(const RawList&) = delete;

    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
    // The rows, each its columns in order.
    std::vector<std::vector<Value>> run()
    {
        sqlite3_reset(statement);
        for (std::size_t index = 0; index < bindings.size(); ++index)
            bind(static_cast<int>(index + 1), bindings[index]);
        std::vector<std::vector<Value>> rows;
        const int columns = sqlite3_column_count(statement);
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            row.reserve(static_cast<std::size_t>(columns));
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(statement, column));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                default:
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_blob(statement, column)),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
                }
            }
        }
        if (result != SQLITE_DONE)
            failBench(std::string("raw SQLite: ") + sqlite3_errmsg(database));
        return rows;
    }
    std::vector<std::string> ids()
    {
        std::vector<std::string> names;
        for (const auto& row : run())
            names.push_back(std::holds_alternative<std::string>(row[idColumn]) ? std::get<std::string>(row[idColumn]) : "");
        return names;
    }

private:
    void bind(int index, const kit::AttributeValue& value)
    {
        using Kind = kit::AttributeValue::Kind;
        switch (value.kind()) {
        case Kind::Text: {
            // The bindings outlive every step, so SQLite need not copy the text.
            const std::string& text = *value.textInPlace();
            sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        case Kind::Integer:
            sqlite3_bind_int64(statement, index, *value.integer());
            break;
        case Kind::Real:
            sqlite3_bind_double(statement, index, *value.number());
            break;
        case Kind::Boolean:
            sqlite3_bind_int(statement, index, *value.boolean() ? 1 : 0);
            break;
        case Kind::Date:
            sqlite3_bind_double(statement, index, value.date()->secondsSince1970);
            break;
        case Kind::Binary:
            failBench("raw SQLite: no list binds bytes");
        }
    }

    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::vector<kit::AttributeValue> bindings;
    std::size_t idColumn = 0;
};

void benchListQueries(int rows, const std::string& only)
{
    freshAppStore();
    auto context = StoreAccess::viewContext();
    auto start = Clock::now();
    if (auto error = ListQueries::fillStore(*context, rows); !error.empty())
        failBench("filling the store: " + error);
    std::printf("\n%d rows per entity (filled in %.0f ms); newest %zu, ms per call (median of %d samples a side, in turns); "
                "ratio: median [lowest, highest] of the pairs' ratios, then in processor time\n",
        rows, millisecondsSince(start), ListQueries::newest, pairs);

    std::printf("  %-58s %9s %9s %6s %11s %5s\n", "", "app", "raw", "ratio", "", "cpu");
    QuietAppOutput quiet;
    const auto& store = *context->store();
    for (const auto& query : ListQueries::listQueries()) {
        if (query.name.find(only) == std::string::npos)
            continue;
        checkQuery(query, *context, rows);
        RawList raw(store.path(), query, store.model());
        if (raw.ids() != ListQueries::expectedIds(query, rows))
            failBench(query.name + ": raw SQLite gave other rows than its newest " + std::to_string(ListQueries::newest));
        auto times = timePaired(
            [&] {
                if (query.appList) {
                    if (query.appList() != ListQueries::newest)
                        failBench(query.name + ": the app's call listed another number of rows");
                } else if (!context->fetch(query.request))
                    failBench(query.name + ": the fetch failed");
            },
            [&] { raw.run(); });
        const double ratio = times.ratio.median;
        const bool missed = rows == goalRows && ratio > goalRatio;
        goalsMissed += missed;
        std::fprintf(stdout, "  %-58s %9.4f %9.4f %6.2f [%.2f-%.2f] %5.2f  [app %.4f-%.4f, raw %.4f-%.4f, %d calls]%s%s\n",
            query.name.c_str(), times.app.median, times.raw.median, ratio, times.ratio.low, times.ratio.high, times.cpuRatio.median,
            times.app.low, times.app.high, times.raw.low, times.raw.high, times.calls, query.appList ? "" : "  (request)",
            missed ? "  goal missed" : "");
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
    double total, save, cpu, faults;
};

InsertTimes insertThroughApp()
{
    freshAppStore();
    auto context = StoreAccess::viewContext();
    auto start = Clock::now();
    double cpuStart = cpuMilliseconds();
    long faultsStart = pageFaults();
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
    InsertTimes times { millisecondsSince(start), millisecondsSince(saving), cpuMilliseconds() - cpuStart,
        static_cast<double>(pageFaults() - faultsStart) };
    auto count = context->count(kit::FetchRequest(RadioFavouriteModel::videoItemEntity));
    if (!count || *count != insertCount)
        failBench("the app's store holds another number of rows than it saved");
    // The raw side runs next on a heap without the app's 10,000 objects.
    context.reset();
    StoreContainer::reset();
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

// The settings of the app's store connection that change how a save writes.
std::vector<std::string> appPragmas(sqlite3* database)
{
    std::vector<std::string> pragmas;
    for (const char* name : { "journal_mode", "synchronous", "cache_size" }) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, (std::string("PRAGMA ") + name).c_str(), -1, &statement, nullptr);
        if (sqlite3_step(statement) != SQLITE_ROW)
            failBench(std::string("cannot read the store's ") + name);
        pragmas.push_back(std::string("PRAGMA ") + name + "=" + reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    return pragmas;
}

// The app store's connection settings, then the CREATE statements of the
// playlist-video table and its indexes.
std::vector<std::string> appVideoSchema()
{
    freshAppStore();
    sqlite3* database = StoreAccess::viewContext()->store()->database();
    auto schema = appPragmas(database);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY type DESC", -1,
        &statement, nullptr);
    sqlite3_bind_text(statement, 1, RadioFavouriteModel::videoItemEntity, -1, SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW)
        schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (schema.size() < 5)
        failBench("the app's store has no indexed playlist-video table");
    return schema;
}

InsertTimes insertThroughSqlite(const std::vector<std::string>& schema)
{
    fs::path file = kit::AppPaths::library() / "raw.sqlite";
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(fs::path(file.string() + suffix));
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        failBench("raw SQLite: cannot open " + file.string());
    for (const auto& statement : schema)
        execOrFail(database, statement);

    auto start = Clock::now();
    double cpuStart = cpuMilliseconds();
    long faultsStart = pageFaults();
    execOrFail(database, "BEGIN IMMEDIATE");
    // Its fastest form, the app's own: multi-row statements of as many rows
    // as the app's save puts in one, the remainder one row at a time.
    auto prepareInsert = [&](int rows) {
        std::string sql = "INSERT INTO \"VideoItemEntity\" (\"playlistID\", \"priority\", \"updateTime\", \"videoId\", "
                          "\"videoThumbnail\", \"videoTitle\", \"videoType\", \"videoURL\") VALUES ";
        for (int row = 0; row < rows; ++row)
            sql += row == 0 ? "(?, 0, ?, ?, ?, ?, ?, ?)" : ", (?, 0, ?, ?, ?, ?, ?, ?)";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            failBench(std::string("raw SQLite: ") + sqlite3_errmsg(database));
        return statement;
    };
    sqlite3_stmt* batch = prepareInsert(rawBatchRows);
    sqlite3_stmt* single = prepareInsert(1);
    std::vector<VideoRow> fields;
    for (int first = 0; first < insertCount;) {
        const int rows = insertCount - first >= rawBatchRows ? rawBatchRows : 1;
        sqlite3_stmt* insert = rows == rawBatchRows ? batch : single;
        fields.clear();
        for (int row = 0; row < rows; ++row)
            fields.push_back(videoRow(first + row));
        for (int row = 0; row < rows; ++row) {
            const int base = row * 7;
            sqlite3_bind_text(insert, base + 1, fields[row].playlistID.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, base + 2, fields[row].updateTime);
            sqlite3_bind_text(insert, base + 3, fields[row].videoId.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, base + 4, fields[row].thumbnail.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, base + 5, fields[row].title.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, base + 6, fields[row].videoType.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, base + 7, fields[row].duration.c_str(), -1, SQLITE_STATIC);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            failBench(std::string("raw SQLite: ") + sqlite3_errmsg(database));
        sqlite3_reset(insert);
        first += rows;
    }
    sqlite3_finalize(batch);
    sqlite3_finalize(single);
    execOrFail(database, "COMMIT");
    InsertTimes times { millisecondsSince(start), 0, cpuMilliseconds() - cpuStart, static_cast<double>(pageFaults() - faultsStart) };

    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(database, "SELECT count(*) FROM \"VideoItemEntity\"", -1, &count, nullptr);
    bool whole = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == insertCount;
    sqlite3_finalize(count);
    sqlite3_close_v2(database);
    if (!whole)
        failBench("raw SQLite holds another number of rows than it wrote");
    return times;
}

void benchInserts()
{
    auto schema = appVideoSchema();
    std::vector<double> appTotals, appSaves, appCpu, appFaults, raw, rawCpu, rawFaults, ratios, cpuRatios;
    for (int run = 0; run < insertRuns; ++run) {
        // Each side goes first every other run, so neither always meets the
        // disk still busy with the other's writes.
        InsertTimes app {}, sqlite {};
        if (run % 2 == 0) {
            app = insertThroughApp();
            sqlite = insertThroughSqlite(schema);
        } else {
            sqlite = insertThroughSqlite(schema);
            app = insertThroughApp();
        }
        appTotals.push_back(app.total);
        appSaves.push_back(app.save);
        appCpu.push_back(app.cpu);
        appFaults.push_back(app.faults);
        raw.push_back(sqlite.total);
        rawCpu.push_back(sqlite.cpu);
        rawFaults.push_back(sqlite.faults);
        ratios.push_back(app.total / sqlite.total);
        cpuRatios.push_back(app.cpu / sqlite.cpu);
    }
    std::printf("\n%d playlist videos in one save (%zu indexes; %s, %s, %s), ms: median [lowest, highest] of %d\n", insertCount,
        schema.size() - 4, schema[0].c_str() + 7, schema[1].c_str() + 7, schema[2].c_str() + 7, insertRuns);
    for (const auto& [name, samples] : { std::pair { "app: insert, fill and save", appTotals }, std::pair { "  of which the save", appSaves },
             std::pair { "  CPU time", appCpu }, std::pair { "  page faults", appFaults },
             std::pair { "raw SQLite: same rows, same schema and settings", raw }, std::pair { "  CPU time", rawCpu },
             std::pair { "  page faults", rawFaults } }) {
        auto spread = spreadOf(samples);
        std::printf("  %-58s %9.3f [%.3f, %.3f]\n", name, spread.median, spread.low, spread.high);
    }
    for (const auto& [name, samples] : { std::pair { "app / raw SQLite, paired runs", ratios }, std::pair { "  in CPU time", cpuRatios } }) {
        auto ratio = spreadOf(samples);
        std::printf("  %-58s %9.2f [%.2f, %.2f]\n", name, ratio.median, ratio.low, ratio.high);
    }
    if (spreadOf(ratios).median > goalRatio) {
        ++goalsMissed;
        std::printf("  goal missed: the save at most %.1f times raw SQLite\n", goalRatio);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // "lists" or "inserts" runs that part alone (for profiling); both by
    // default. After "lists", only the lists whose names hold the given text.
    std::string only = argc > 1 ? argv[1] : "";
    std::string lists = argc > 2 ? argv[2] : "";
    if ((!only.empty() && only != "lists" && only != "inserts") || (argc > 2 && only != "lists"))
        failBench("usage: bench_data [lists [part of a list's name]|inserts]");
    auto home = fs::temp_directory_path() / ("kickmora-bench-data-" + std::to_string(getpid()));
    kit::AppPaths::setHome(home);
    std::printf("bench_data: the app's store; load %s\n", loadAverage().c_str());

    if (only != "inserts") {
        for (int rows : { 1000, 10000, 100000 })
            benchListQueries(rows, lists);
    }
    if (only != "lists")
        benchInserts();

    StoreContainer::reset();
    fs::remove_all(home);
    std::printf("\nload after: %s\n", loadAverage().c_str());
    return goalsMissed == 0 ? 0 : 1;
}
