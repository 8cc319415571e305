#include "kit/data/ObjectStore.h"

#include "kit/base/AppPaths.h"
#include "kit/data/SqlQuery.h"
#include "kit/data/SqlStatement.h"
#include "kit/data/detail/SQLiteLibrary.h"

#include <mutex>
#include <set>
#include <system_error>

namespace kit {

namespace {

std::string createTable(const EntityDescription& entity)
{
    // AUTOINCREMENT: a row id is never handed out twice, so an object that
    // still stands for a batch-deleted row can never overwrite a newer row.
    std::string sql = "CREATE TABLE " + quoteIdentifier(entity.name()) + " (" + quoteIdentifier(primaryKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& attribute : entity.attributes())
        sql += ", " + quoteIdentifier(attribute.name) + " " + columnType(attribute.type);
    return sql + ")";
}

// Adds the declared attributes that the table lacks. Empty on success.
std::string upgradeTable(sqlite3* database, const EntityDescription& entity)
{
    SqlStatement columns(database, "SELECT name FROM pragma_table_info(?)");
    if (!columns.ok() || !columns.bind(1, AttributeValue(entity.name())))
        return columns.error();
    std::set<std::string> existing;
    while (columns.step() && !columns.done())
        existing.insert(columns.text(0));

    std::string table = quoteIdentifier(entity.name());
    for (const auto& attribute : entity.attributes()) {
        if (existing.count(attribute.name))
            continue;
        if (!attribute.options.optional && !attribute.options.defaultValue) {
            SqlStatement rows(database, "SELECT count(*) FROM " + table);
            if (!rows.ok() || !rows.step())
                return rows.error();
            if (rows.integer(0) > 0)
                return entity.name() + "." + attribute.name + " is added as required without a default, but the table has rows";
        }
        std::string column = quoteIdentifier(attribute.name);
        if (auto error = executeSql(database, "ALTER TABLE " + table + " ADD COLUMN " + column + " " + columnType(attribute.type)); !error.empty())
            return error;
        if (attribute.options.defaultValue) {
            SqlStatement fill(database, "UPDATE " + table + " SET " + column + " = ?");
            if (!fill.ok() || !fill.bind(1, attribute.options.defaultValue) || !fill.step())
                return fill.error();
        }
    }
    return {};
}

// Drops the indexes an earlier model made on the entity's table that this one
// no longer declares (they would only slow every write). Empty on success.
std::string dropUndeclaredIndexes(sqlite3* database, const EntityDescription& entity, const std::set<std::string>& declared)
{
    // Only the store's own indexes: named "<entity>.<key>...", with SQL text
    // (SQLite's automatic ones have none).
    std::vector<std::string> unwanted;
    {
        // Finished before the drops, like every read of the schema.
        SqlStatement existing(database, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
        if (!existing.ok() || !existing.bind(1, AttributeValue(entity.name())))
            return existing.error();
        while (existing.step() && !existing.done()) {
            std::string name = existing.text(0);
            if (name.starts_with(entity.name() + ".") && !declared.count(name))
                unwanted.push_back(std::move(name));
        }
        if (!existing.done())
            return existing.error();
    }
    for (const auto& name : unwanted) {
        if (auto error = executeSql(database, "DROP INDEX " + quoteIdentifier(name)); !error.empty())
            return error;
    }
    return {};
}

DataError::Kind kindOf(sqlite3* handle, int result)
{
    switch ((handle ? sqlite3_errcode(handle) : result) & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DataError::Kind::Unreadable;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        return DataError::Kind::Unwritable;
    default:
        return DataError::Kind::Other;
    }
}

// SQLite's quick check over every page; empty when the store is sound.
std::optional<DataError> quickCheck(sqlite3* handle, const std::string& location)
{
    SqlStatement check(handle, "PRAGMA quick_check(1)");
    if (!check.ok() || !check.step())
        return DataError { "cannot read the store " + location + ": " + check.error(), kindOf(handle, SQLITE_ERROR) };
    std::string verdict = check.done() ? std::string("no answer") : check.text(0);
    if (verdict != "ok")
        return DataError { "the store " + location + " is damaged: " + verdict, DataError::Kind::Unreadable };
    return std::nullopt;
}

// SQLite's process-wide settings, before its first connection. Its memory
// statistics take a global lock around every allocation, and nothing here
// reads them: without them a 10,000-row save is about 7% faster.
void configureSqliteOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

ObjectStore::ObjectStore(std::shared_ptr<const ObjectModel> model, std::filesystem::path file, sqlite3* handle)
    : objectModel(std::move(model))
    , file(std::move(file))
    , handle(handle)
{
}

ObjectStore::~ObjectStore()
{
    keptStatements.clear();
    sqlite3_close_v2(handle);
}

ObjectStore::LentStatement::LentStatement(Kept* kept, std::unique_ptr<SqlStatement> unkept)
    : kept(kept)
    , unkept(std::move(unkept))
    , statement(kept ? kept->statement.get() : this->unkept.get())
{
    if (kept)
        kept->lent = true;
}

ObjectStore::LentStatement::~LentStatement()
{
    if (!kept)
        return;
    // Reset, it holds no read of the store open. Its bindings stay: every
    // run binds each of its parameters again first.
    kept->statement->resetKeepingBindings();
    kept->lent = false;
}

ObjectStore::LentStatement ObjectStore::lendAnother(const EntityDescription& entity, const std::string& key,
    const std::function<std::string()>& sql)
{
    auto found = keptStatements.find(KeptKeyView(&entity, key));
    if (found != keptStatements.end() && !found->second.lent) {
        lastLent = &*found;
        return LentStatement(&found->second, nullptr);
    }
    auto statement = std::make_unique<SqlStatement>(handle, sql());
    if (found != keptStatements.end() || !statement->ok())
        return LentStatement(nullptr, std::move(statement));
    // The app asks a few dozen different lists; a store asked many more
    // starts over (keeping those lent now, which their runs hand back).
    if (keptStatements.size() >= maxKeptStatements) {
        std::erase_if(keptStatements, [](const auto& entry) { return !entry.second.lent; });
        lastLent = nullptr;
    }
    auto& entry = *keptStatements.try_emplace(KeptKey(&entity, key)).first;
    entry.second.statement = std::move(statement);
    lastLent = &entry;
    return LentStatement(&entry.second, nullptr);
}

std::filesystem::path ObjectStore::defaultPath(const ObjectModel& model)
{
    return AppPaths::library() / (model.name() + ".sqlite");
}

DataResult<std::shared_ptr<ObjectStore>> ObjectStore::open(ObjectModel model)
{
    std::string name = model.name();
    if (!AppPaths::isSafeFileName(name))
        return DataError { "model name \"" + name + "\" is not a safe file name" };
    auto file = defaultPath(model);
    return openAt(std::move(model), file, false);
}

DataResult<std::shared_ptr<ObjectStore>> ObjectStore::openFileReadOnly(ObjectModel model, const std::filesystem::path& file)
{
    if (auto problem = model.problem(); !problem.empty())
        return DataError { problem };
    configureSqliteOnce();
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::shared_ptr<ObjectStore> store(new ObjectStore(std::make_shared<const ObjectModel>(std::move(model)), file, handle));
    if (result != SQLITE_OK)
        return DataError { "cannot open the store " + file.string() + " to read: " + (handle ? sqlite3_errmsg(handle) : "out of memory"),
            kindOf(handle, result) };
    if (auto damaged = quickCheck(handle, file.string()))
        return *damaged;
    return store;
}

DataResult<std::shared_ptr<ObjectStore>> ObjectStore::openFile(ObjectModel model, const std::filesystem::path& file)
{
    return openAt(std::move(model), file, false);
}

DataResult<std::shared_ptr<ObjectStore>> ObjectStore::openInMemory(ObjectModel model)
{
    return openAt(std::move(model), {}, true);
}

DataResult<std::shared_ptr<ObjectStore>> ObjectStore::openAt(ObjectModel model, const std::filesystem::path& file, bool inMemory)
{
    if (auto problem = model.problem(); !problem.empty())
        return DataError { problem };
    if (!inMemory) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
    }

    configureSqliteOnce();
    sqlite3* handle = nullptr;
    std::string location = inMemory ? std::string(":memory:") : file.string();
    int result = sqlite3_open_v2(location.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The store owns the handle from here, so every failure below closes it.
    std::shared_ptr<ObjectStore> store(new ObjectStore(std::make_shared<const ObjectModel>(std::move(model)), inMemory ? std::filesystem::path() : file, handle));
    if (result != SQLITE_OK)
        return DataError { "cannot open the store " + location + ": " + (handle ? sqlite3_errmsg(handle) : "out of memory"),
            kindOf(handle, result) };

    sqlite3_busy_timeout(handle, 2000);
    if (!inMemory)
        if (auto damaged = quickCheck(handle, location))
            return *damaged;
    // A 4 MB page cache holds a big save's pages (10,000 rows with their
    // indexes take about 2.3 MB), so none is written out and read back
    // mid-save; bigger saves still spill into the log.
    for (const char* pragma : { "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA cache_size=-4096" }) {
        if (auto error = executeSql(handle, pragma); !error.empty())
            return DataError { "cannot open the store " + location + ": " + error, kindOf(handle, SQLITE_ERROR) };
    }
    if (auto error = store->prepareSchema(); !error.empty())
        return DataError { "cannot prepare the store " + location + ": " + error, kindOf(handle, SQLITE_ERROR) };
    return store;
}

std::string ObjectStore::prepareSchema()
{
    if (auto error = executeSql(handle, "BEGIN IMMEDIATE"); !error.empty())
        return error;
    auto fail = [this](std::string error) {
        executeSql(handle, "ROLLBACK");
        return error;
    };

    for (const auto& entity : objectModel->entities()) {
        SqlStatement exists(handle, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        if (!exists.ok() || !exists.bind(1, AttributeValue(entity.name())) || !exists.step())
            return fail(exists.error());
        bool tableExists = exists.integer(0) > 0;
        exists.reset(); // a read of the schema under way would block changing it
        std::string error = tableExists ? upgradeTable(handle, entity) : executeSql(handle, createTable(entity));
        if (!error.empty())
            return fail(error);
        std::vector<std::vector<std::string>> indexes;
        for (const auto& attribute : entity.attributes()) {
            if (attribute.options.indexed)
                indexes.push_back({ attribute.name });
        }
        indexes.insert(indexes.end(), entity.indexes().begin(), entity.indexes().end());
        std::set<std::string> declared;
        for (const auto& keys : indexes) {
            // Identifiers hold no '.', so "Entity.key.key" names cannot collide.
            std::string name = entity.name(), columns;
            for (const auto& key : keys) {
                name += "." + key;
                columns += (columns.empty() ? "" : ", ") + quoteIdentifier(key);
            }
            error = executeSql(handle, "CREATE INDEX IF NOT EXISTS " + quoteIdentifier(name) + " ON " + quoteIdentifier(entity.name()) + " (" + columns + ")");
            if (!error.empty())
                return fail(error);
            declared.insert(std::move(name));
        }
        error = dropUndeclaredIndexes(handle, entity, declared);
        if (!error.empty())
            return fail(error);
    }
    if (auto error = executeSql(handle, "COMMIT"); !error.empty())
        return fail(error);
    return {};
}

} // namespace kit
