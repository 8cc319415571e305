#include "kit/data/ObjectContext.h"

#include "kit/base/Checks.h"
#include "kit/data/ObjectStore.h"
#include "kit/data/SqlQuery.h"
#include "kit/data/SqlStatement.h"
#include "kit/data/detail/SQLiteLibrary.h"

#include <algorithm>
#include <map>

namespace kit {

namespace {

std::optional<std::string> takeFailure(std::optional<std::string>& failure)
{
    auto message = std::move(failure);
    failure.reset();
    return message;
}

// New rows of one entity go in up to this many a statement. SQLite reads and
// writes a table's AUTOINCREMENT counter once a statement, so a big save
// takes about a third less time than row by row. The rows of one statement
// take consecutive new ids in the order they are listed.
constexpr std::size_t insertBatchRows = 32;

// A save of at least this many rows gives back the page cache it filled.
constexpr std::size_t manyRows = 1000;

std::string insertSql(const EntityDescription& entity, std::size_t rows)
{
    std::string table = quoteIdentifier(entity.name());
    if (entity.attributes().empty())
        return "INSERT INTO " + table + " DEFAULT VALUES";
    std::string columns, row;
    for (const auto& attribute : entity.attributes()) {
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(attribute.name);
        row += row.empty() ? "(?" : ", ?";
    }
    row += ")";
    std::string values = row;
    for (std::size_t index = 1; index < rows; ++index)
        values += ", " + row;
    return "INSERT INTO " + table + " (" + columns + ") VALUES " + values;
}

std::string insertRowSql(const EntityDescription& entity) { return insertSql(entity, 1); }

std::string insertBatchSql(const EntityDescription& entity) { return insertSql(entity, insertBatchRows); }

std::string updateSql(const EntityDescription& entity)
{
    std::string assignments;
    for (const auto& attribute : entity.attributes())
        assignments += (assignments.empty() ? "" : ", ") + quoteIdentifier(attribute.name) + " = ?";
    return "UPDATE " + quoteIdentifier(entity.name()) + " SET " + assignments + " WHERE " + quoteIdentifier(primaryKeyColumn) + " = ?";
}

std::string deleteSql(const EntityDescription& entity)
{
    return "DELETE FROM " + quoteIdentifier(entity.name()) + " WHERE " + quoteIdentifier(primaryKeyColumn) + " = ?";
}

// One prepared statement per entity, reused for every row of a save and
// finalized at its end.
class StatementCache {
public:
    StatementCache(sqlite3* database, std::string (*makeSql)(const EntityDescription&))
        : database(database)
        , makeSql(makeSql)
    {
    }

    SqlStatement& operator[](const EntityDescription& entity)
    {
        auto& statement = statements[&entity];
        if (!statement)
            statement = std::make_unique<SqlStatement>(database, makeSql(entity));
        return *statement;
    }

private:
    sqlite3* database;
    std::string (*makeSql)(const EntityDescription&);
    std::map<const EntityDescription*, std::unique_ptr<SqlStatement>> statements;
};

// Binds an object's values without copying them: the object holds them
// unchanged until the statement has run.
bool bindValues(SqlStatement& statement, std::span<const ValueSlot> values, int first = 1)
{
    return statement.bindAllInPlace(first, values);
}

} // namespace

std::shared_ptr<ObjectContext> ObjectContext::make(std::shared_ptr<ObjectStore> store)
{
    return std::make_shared<ObjectContext>(Passkey {}, std::move(store));
}

ObjectContext::ObjectContext(Passkey, std::shared_ptr<ObjectStore> store)
    : objectStore(std::move(store))
    , objectLink(std::make_shared<ObjectContextLink>(ObjectContextLink { objectStore->sharedModel(), this }))
    , lookup(std::make_unique<SqlQuery>())
{
}

ObjectContext::~ObjectContext()
{
    objectLink->context = nullptr;
}

std::shared_ptr<ManagedObject> ObjectContext::insertObject(const EntityDescription& entity)
{
    KIT_ASSERT_MAIN_THREAD();
    // Room beside the object for as much long text as the last new object of
    // its entity was given: rows inserted together mostly look alike, and a
    // text that does not fit goes in a string of its own.
    if (!insertedObjects.empty() && insertedObjects.back().entity == &entity && insertedObjects.back().object)
        textRoom = { &entity, insertedObjects.back().object->textWanted() };
    const std::size_t room = textRoom.entity == &entity ? std::min<std::size_t>((textRoom.bytes + 15) / 16 * 16, maxTextRoom) : 0;
    auto object = ManagedObject::make(objectLink, entity, room);
    // The values start absent; only declared defaults need setting.
    for (std::size_t index : entity.defaultedAttributes())
        object->values[index] = *entity.attributes()[index].options.defaultValue;
    object->inserted = true;
    insertedObjects.push_back({ object, &entity });
    return object;
}

template <typename Each>
std::optional<DataError> ObjectContext::select(const FetchRequest& request, Each&& each)
{
    const EntityDescription* entity = objectStore->model().entity(request.entityName);
    if (!entity)
        return DataError { "no entity named \"" + request.entityName + "\"" };
    if (auto failure = takeFailure(fetchFailure))
        return DataError { *failure };
    SqlQuery& query = *lookup;
    if (auto error = SqlQuery::selectKeyInto(*entity, request, query))
        return error;

    auto lent = objectStore->lendStatement(*entity, query.key, [&] { return SqlQuery::select(*entity, request)->sql; });
    SqlStatement& statement = *lent;
    if (!statement.ok() || !query.bindParametersTo(statement))
        return DataError { statement.error() };
    while (true) {
        if (!statement.step())
            return DataError { statement.error() };
        if (statement.done())
            return std::nullopt;
        each(*entity, statement);
    }
}

DataResult<std::vector<std::shared_ptr<ManagedObject>>> ObjectContext::fetch(const FetchRequest& request)
{
    KIT_ASSERT_MAIN_THREAD();
    // Drop registry entries of objects nobody holds any more, now and then.
    if (registered.size() > registryCleanupSize) {
        std::erase_if(registered, [](const auto& entry) { return entry.second.expired(); });
        registryCleanupSize = std::max<std::size_t>(1024, registered.size() * 2);
    }

    std::vector<std::shared_ptr<ManagedObject>> objects;
    if (request.fetchLimit)
        objects.reserve(std::min<std::size_t>(*request.fetchLimit, 1024));
    auto error = select(request, [&](const EntityDescription& entity, SqlStatement& row) {
        auto object = objectForRow(entity, row.integer(0), row);
        if (!object->deleted)
            objects.push_back(std::move(object));
    });
    if (error)
        return *error;
    return objects;
}

DataResult<std::size_t> ObjectContext::read(const FetchRequest& request, const std::function<void(const StoredRow&)>& each)
{
    KIT_ASSERT_MAIN_THREAD();
    // Only objects with unsaved changes or marked for deletion read other
    // than their stored rows; without any, no row needs looking up.
    const bool anyPending = !updatedObjects.empty() || !deletedObjects.empty();
    // The statement reads the predicate's values where they are, and `each`
    // may change or drop the request's own predicate while it runs.
    const std::optional<Predicate> kept = request.predicate;
    std::size_t count = 0;
    auto error = select(request, [&](const EntityDescription& entity, SqlStatement& row) {
        // Held through the call, whatever `each` does to the context.
        std::shared_ptr<ManagedObject> changed;
        if (anyPending) {
            if (auto found = registered.find({ &entity, row.integer(0) }); found != registered.end()) {
                if (auto object = found->second.lock()) {
                    if (object->deleted)
                        return;
                    if (object->updated)
                        changed = std::move(object);
                }
            }
        }
        each(StoredRow(entity, row, changed.get()));
        ++count;
    });
    if (error)
        return *error;
    return count;
}

std::shared_ptr<ManagedObject> ObjectContext::objectForRow(const EntityDescription& entity, std::int64_t rowId, SqlStatement& row)
{
    auto& slot = registered[{ &entity, rowId }];
    auto object = slot.lock();
    if (object && object->updated)
        return object; // its unsaved changes win over the stored row
    if (!object) {
        object = ManagedObject::make(objectLink, entity);
        object->rowId = rowId;
        slot = object;
        recentObjects[nextRecent++ % recentObjects.size()] = object;
    }
    const auto& attributes = entity.attributes();
    for (std::size_t index = 0; index < attributes.size(); ++index)
        row.readInto(object->values[index], static_cast<int>(index + 1), attributes[index].type);
    return object;
}

DataResult<std::size_t> ObjectContext::count(const FetchRequest& request)
{
    KIT_ASSERT_MAIN_THREAD();
    const EntityDescription* entity = objectStore->model().entity(request.entityName);
    if (!entity)
        return DataError { "no entity named \"" + request.entityName + "\"" };
    if (auto failure = takeFailure(fetchFailure))
        return DataError { *failure };
    SqlQuery& query = *lookup;
    if (auto error = SqlQuery::countKeyInto(*entity, request, query))
        return *error;
    auto lent = objectStore->lendStatement(*entity, query.key, [&] { return SqlQuery::count(*entity, request)->sql; });
    SqlStatement& statement = *lent;
    if (!statement.ok() || !query.bindParametersTo(statement))
        return DataError { statement.error() };
    if (!statement.step() || statement.done())
        return DataError { statement.error() };
    return static_cast<std::size_t>(statement.integer(0));
}

void ObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!object || !object->attached || object->link->context != this)
        return;
    if (object->inserted) {
        std::erase_if(insertedObjects, [&](const Insert& insert) { return insert.object == object; });
        object->inserted = false;
        object->attached = false;
        return;
    }
    if (!object->deleted) {
        object->deleted = true;
        deletedObjects.push_back(object);
    }
}

DataResult<std::size_t> ObjectContext::batchDelete(const FetchRequest& request)
{
    KIT_ASSERT_MAIN_THREAD();
    const EntityDescription* entity = objectStore->model().entity(request.entityName);
    if (!entity)
        return DataError { "no entity named \"" + request.entityName + "\"" };
    if (auto failure = takeFailure(batchDeleteFailure))
        return DataError { *failure };
    auto query = SqlQuery::remove(*entity, request);
    if (!query)
        return query.error();
    SqlStatement statement(objectStore->database(), query->sql);
    if (!statement.ok())
        return DataError { statement.error() };
    for (std::size_t index = 0; index < query->bindings.size(); ++index) {
        if (!statement.bind(static_cast<int>(index + 1), query->bindings[index]))
            return DataError { statement.error() };
    }
    if (!statement.step())
        return DataError { statement.error() };
    return static_cast<std::size_t>(sqlite3_changes(objectStore->database()));
}

bool ObjectContext::hasChanges() const
{
    return !insertedObjects.empty() || !updatedObjects.empty() || !deletedObjects.empty();
}

std::optional<DataError> ObjectContext::save()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!hasChanges() && !saveFailure)
        return std::nullopt;
    auto error = writeChanges();
    if (error) {
        // Ids given inside the undone transaction stand for no row.
        for (auto& insert : insertedObjects) {
            if (insert.object)
                insert.object->rowId.reset();
        }
        rollback();
    }
    return error;
}

std::optional<DataError> ObjectContext::writeChanges()
{
    auto missingValue = [](const ManagedObject& object) -> std::optional<DataError> {
        for (std::size_t index : object.entity().requiredAttributes()) {
            if (!object.values[index])
                return DataError { object.entityName() + "." + object.entity().attributes()[index].name + " needs a value" };
        }
        return std::nullopt;
    };
    // An unsaved insert is never marked for deletion (deleting it drops it),
    // and only an entity with required attributes needs its objects read.
    for (const auto& insert : insertedObjects) {
        if (!insert.entity->requiredAttributes().empty()) {
            if (auto error = missingValue(*insert.object))
                return error;
        }
    }
    for (const auto& object : updatedObjects) {
        if (!object->deleted) {
            if (auto error = missingValue(*object))
                return error;
        }
    }

    sqlite3* database = objectStore->database();
    if (auto error = executeSql(database, "BEGIN IMMEDIATE"); !error.empty())
        return DataError { error };
    auto fail = [database](std::string message) {
        executeSql(database, "ROLLBACK");
        return DataError { std::move(message) };
    };

    // Each entity's new rows in the order they were inserted, so their ids
    // ascend in that order.
    std::map<const EntityDescription*, std::vector<std::size_t>> newRows;
    std::vector<std::size_t>* entityRows = nullptr;
    const EntityDescription* entityOfRows = nullptr;
    for (std::size_t index = 0; index < insertedObjects.size(); ++index) {
        // Mostly one entity's objects one after another.
        if (insertedObjects[index].entity != entityOfRows) {
            entityOfRows = insertedObjects[index].entity;
            entityRows = &newRows[entityOfRows];
        }
        entityRows->push_back(index);
    }
    StatementCache rowInserts(database, insertRowSql);
    StatementCache batchInserts(database, insertBatchSql);
    const auto parameterLimit = static_cast<std::size_t>(sqlite3_limit(database, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    for (const auto& [entity, rows] : newRows) {
        const std::size_t columns = entity->attributes().size();
        const bool batches = columns > 0 && columns * insertBatchRows <= parameterLimit;
        for (std::size_t done = 0; done < rows.size();) {
            const std::size_t count = batches && rows.size() - done >= insertBatchRows ? insertBatchRows : 1;
            SqlStatement& statement = count == 1 ? rowInserts[*entity] : batchInserts[*entity];
            if (!statement.ok())
                return fail(statement.error());
            for (std::size_t row = 0; row < count; ++row) {
                if (!bindValues(statement, insertedObjects[rows[done + row]].object->values, static_cast<int>(row * columns + 1)))
                    return fail(statement.error());
            }
            if (!statement.step())
                return fail(statement.error());
            // Every parameter is bound again before the next step, and the
            // statement is finalized at the end of the save: its old
            // bindings are never read, so they need no clearing.
            statement.resetKeepingBindings();
            const std::int64_t last = sqlite3_last_insert_rowid(database);
            for (std::size_t row = 0; row < count; ++row) {
                auto& object = insertedObjects[rows[done + row]].object;
                // Written, and held by nobody else: nothing can tell it from
                // its row any more, whatever becomes of the save, so it goes
                // now (with no id to keep) and the rest of the save reuses
                // its memory.
                if (object.use_count() == 1)
                    object.reset();
                else
                    object->rowId = last - static_cast<std::int64_t>(count - 1 - row);
            }
            done += count;
        }
    }

    StatementCache updates(database, updateSql);
    for (const auto& object : updatedObjects) {
        if (object->deleted || object->entity().attributes().empty())
            continue;
        SqlStatement& statement = updates[object->entity()];
        if (!statement.ok() || !bindValues(statement, object->values)
            || !statement.bind(static_cast<int>(object->values.size() + 1), AttributeValue(*object->rowId)) || !statement.step())
            return fail(statement.error());
        if (sqlite3_changes(database) != 1)
            return fail("a changed " + object->entityName() + " is no longer in the store");
        statement.reset();
    }

    StatementCache deletes(database, deleteSql);
    for (const auto& object : deletedObjects) {
        SqlStatement& statement = deletes[object->entity()];
        if (!statement.ok() || !statement.bind(1, AttributeValue(*object->rowId)) || !statement.step())
            return fail(statement.error());
        statement.reset();
    }

    if (auto failure = takeFailure(saveFailure))
        return fail(*failure);
    if (auto hook = std::exchange(beforeCommit, nullptr))
        hook();
    if (auto error = executeSql(database, "COMMIT"); !error.empty())
        return fail(error);
    // A save of many rows leaves the page cache holding every page it wrote,
    // up to its 4 MB, where later reads mostly want a few: reading through a
    // cache that big misses the processor's data caches several times more
    // a list (its lookups and order reach pages spread over megabytes).
    // Given back, the pages reads use come in again from the file as asked.
    if (insertedObjects.size() + updatedObjects.size() + deletedObjects.size() >= manyRows)
        sqlite3_db_release_memory(database);

    registered.reserve(registered.size() + static_cast<std::size_t>(std::count_if(insertedObjects.begin(), insertedObjects.end(), [](const Insert& insert) { return insert.object != nullptr; })));
    for (auto& [object, entity] : insertedObjects) {
        if (!object)
            continue;
        object->inserted = false;
        registered.insert_or_assign({ entity, *object->rowId }, object);
    }
    for (auto& object : updatedObjects) {
        object->updated = false;
        object->savedValues.reset();
    }
    for (auto& object : deletedObjects) {
        object->deleted = false;
        object->attached = false;
        registered.erase({ &object->entity(), *object->rowId });
    }
    insertedObjects.clear();
    updatedObjects.clear();
    deletedObjects.clear();
    return std::nullopt;
}

void ObjectContext::rollback()
{
    KIT_ASSERT_MAIN_THREAD();
    // A save that failed may have let go of the new objects nobody held.
    for (auto& [object, entity] : insertedObjects) {
        if (!object)
            continue;
        object->inserted = false;
        object->attached = false;
    }
    for (auto& object : updatedObjects) {
        std::move(object->savedValues.get(), object->savedValues.get() + object->values.size(), object->values.begin());
        object->savedValues.reset();
        object->updated = false;
    }
    for (auto& object : deletedObjects)
        object->deleted = false;
    insertedObjects.clear();
    updatedObjects.clear();
    deletedObjects.clear();
}

void ObjectContext::objectDidChange(ManagedObject& object)
{
    // A saved object in the context: its row's entry holds it.
    auto found = registered.find({ &object.entity(), *object.rowId });
    auto held = found != registered.end() ? found->second.lock() : nullptr;
    KIT_CHECK(held.get() == &object, "a changed object is not its row's object in its context");
    if (held.get() == &object)
        updatedObjects.push_back(std::move(held));
}

void ObjectContext::failNextFetch(std::string message) { fetchFailure = std::move(message); }
void ObjectContext::failNextSave(std::string message) { saveFailure = std::move(message); }
void ObjectContext::failNextBatchDelete(std::string message) { batchDeleteFailure = std::move(message); }
void ObjectContext::runBeforeNextCommit(OnceCallback<void()> hook) { beforeCommit = std::move(hook); }

} // namespace kit
