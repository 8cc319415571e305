// ObjectContext: the working set of objects of one store, on one thread.
//
// Insert, fetch, change and delete objects here, then save: a save writes all
// pending inserts, changes and deletes in one SQLite transaction. It either
// writes everything or nothing; when it fails it reports the error and rolls
// the context back to the last saved state (unsaved inserts leave the
// context, changes return to their saved values, deletes are undone), so a
// later save never writes the failed changes.
//
// Fetches and counts read the saved store: unsaved inserts are not included,
// objects marked for deletion are left out of fetch results (counts still see
// them until the save). A batch delete removes rows in the store at once,
// bypassing the context: objects already fetched are not told. Lists that
// only read can read the rows in place instead of fetching objects.
//
// Tests can make the next fetch (or count), save or batch delete fail.
#pragma once

#include "kit/base/OnceCallback.h"
#include "kit/data/DataResult.h"
#include "kit/data/FetchRequest.h"
#include "kit/data/ManagedObject.h"
#include "kit/data/ObjectStore.h"
#include "kit/data/StoredRow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

class SqlStatement;
struct SqlQuery;

class ObjectContext : public std::enable_shared_from_this<ObjectContext> {
public:
    static std::shared_ptr<ObjectContext> make(std::shared_ptr<ObjectStore> store);

    const std::shared_ptr<ObjectStore>& store() const { return objectStore; }

    // A new object of the entity with the declared defaults, pending until
    // the next save; null for an unknown entity. Inline, so the entity's
    // name, mostly written out where it is called, is looked up as the
    // program is compiled.
    std::shared_ptr<ManagedObject> insert(std::string_view entityName)
    {
        const EntityDescription* entity = objectStore->model().entity(entityName);
        return entity ? insertObject(*entity) : nullptr;
    }
    DataResult<std::vector<std::shared_ptr<ManagedObject>>> fetch(const FetchRequest& request);
    // Calls `each` with the rows fetch() would give, in its order, read in
    // place without objects made for them (for lists that only read); the
    // number of rows. Rows marked for deletion are left out and rows with
    // unsaved changes give those, as in a fetch.
    DataResult<std::size_t> read(const FetchRequest& request, const std::function<void(const StoredRow&)>& each);
    // Number of saved objects the request would fetch.
    DataResult<std::size_t> count(const FetchRequest& request);
    // Marks the object for deletion at the next save (an unsaved insert just
    // leaves the context). Objects of another context are ignored.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);
    // Deletes every saved row of the request's entity that its predicate
    // matches (all rows without one), at once. Returns how many.
    DataResult<std::size_t> batchDelete(const FetchRequest& request);

    bool hasChanges() const;
    // Writes all pending changes in one transaction. nullopt on success; on
    // failure the error, with the store unchanged and the context rolled back.
    std::optional<DataError> save();
    // Drops all pending changes.
    void rollback();

    // Test hooks: the next such call fails with `message` (a save fails after
    // writing its rows, just before the commit, so the rollback is real).
    void failNextFetch(std::string message = "injected fetch failure");
    void failNextSave(std::string message = "injected save failure");
    void failNextBatchDelete(std::string message = "injected batch delete failure");
    // Test hook: runs inside the next save's transaction just before the
    // commit (a child process ends itself here to test a kill mid-save).
    void runBeforeNextCommit(OnceCallback<void()> hook);

private:
    struct Passkey { };

public:
    ObjectContext(Passkey, std::shared_ptr<ObjectStore> store);
    ~ObjectContext();

private:
    friend class ManagedObject;
    // insert() once its entity is found.
    std::shared_ptr<ManagedObject> insertObject(const EntityDescription& entity);
    // Keeps a saved object changed for the first time for the next save.
    void objectDidChange(ManagedObject& object);
    // Runs the request's SELECT and calls `each(entity, row)` on every row
    // (defined and used in the .cpp only; a template, so a fetch's work a row
    // is not called through a function object).
    template <typename Each>
    std::optional<DataError> select(const FetchRequest& request, Each&& each);
    std::shared_ptr<ManagedObject> objectForRow(const EntityDescription& entity, std::int64_t rowId, SqlStatement& row);
    std::optional<DataError> writeChanges();
    void forget(const std::shared_ptr<ManagedObject>& object);

    std::shared_ptr<ObjectStore> objectStore;
    // Shared by this context's objects; cleared when it goes.
    std::shared_ptr<ObjectContextLink> objectLink;
    // The key and parameters of the fetch or count being started, written over
    // by each: its storage is reused, so a fetch allocates none for them.
    // Read only until the statement is bound (a fetch in a row's callback
    // writes it anew).
    std::unique_ptr<SqlQuery> lookup;
    // Objects that stand for saved rows, so one row is one object. Every
    // saved object of the context that is still in it has its entry here,
    // which a change to it finds it by.
    using RowKey = std::pair<const EntityDescription*, std::int64_t>;
    struct RowKeyHash {
        std::size_t operator()(const RowKey& key) const
        {
            return std::hash<const void*>()(key.first) ^ (static_cast<std::size_t>(key.second) * 0x9e3779b97f4a7c15ULL);
        }
    };
    std::unordered_map<RowKey, std::weak_ptr<ManagedObject>, RowKeyHash> registered;
    // The last objects a fetch made, held a while after their callers let
    // them go: a list asked again (the app's lists mostly are) finds its
    // objects made and reads its rows into them.
    std::array<std::shared_ptr<ManagedObject>, 64> recentObjects;
    std::size_t nextRecent = 0;
    // Unsaved inserts in the order they were made, each with its entity: a
    // save groups and checks them by entity without reading the objects,
    // whose values it reads once, to bind them.
    struct Insert {
        std::shared_ptr<ManagedObject> object;
        const EntityDescription* entity;
    };
    std::vector<Insert> insertedObjects;
    std::vector<std::shared_ptr<ManagedObject>> updatedObjects;
    std::vector<std::shared_ptr<ManagedObject>> deletedObjects;
    std::optional<std::string> fetchFailure;
    std::optional<std::string> saveFailure;
    std::optional<std::string> batchDeleteFailure;
    OnceCallback<void()> beforeCommit;
    std::size_t registryCleanupSize = 1024;
    // The long text the last new object of an entity was given (bytes), for
    // the room of the next; at most `maxTextRoom` bytes, so one odd row does
    // not make every later block big.
    struct TextRoom {
        const EntityDescription* entity = nullptr;
        std::size_t bytes = 0;
    };
    TextRoom textRoom;
    static constexpr std::size_t maxTextRoom = 256;
};

} // namespace kit
