// ObjectStore: the SQLite database that keeps one ObjectModel's objects.
//
// Each entity is a table, each attribute a column, plus a row-id column.
// Opening creates missing tables and indexes and upgrades an existing store
// in place: a newly declared attribute becomes a new column, old rows keep
// their values and get the attribute's default (or stay absent); indexes the
// model no longer declares are dropped. Removed
// attributes keep their columns and are ignored; changing an attribute's type
// is not supported. A non-optional attribute added without a default to a
// table that has rows is refused, since the old rows could never be saved.
//
// Opening a file store runs SQLite's quick check, so a store whose pages
// are damaged is refused as Unreadable instead of being written further.
//
// File stores use write-ahead logging with full syncs, so a save either
// reaches the disk whole or not at all, even when the process is killed in
// the middle. Objects are read and written through an ObjectContext, which
// runs its fetches and counts on statements the store keeps compiled. A
// store and its contexts belong to one thread (the main thread in the app).
#pragma once

#include "kit/data/DataResult.h"
#include "kit/data/ObjectModel.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct sqlite3;

namespace kit {

class SqlStatement;

class ObjectStore {
public:
    // The store file "<model name>.sqlite" in the app's Library folder.
    static DataResult<std::shared_ptr<ObjectStore>> open(ObjectModel model);
    static DataResult<std::shared_ptr<ObjectStore>> openFile(ObjectModel model, const std::filesystem::path& file);
    // An existing store opened for reading only (its folder cannot be
    // written): fetches work, saves fail. The schema is not upgraded.
    static DataResult<std::shared_ptr<ObjectStore>> openFileReadOnly(ObjectModel model, const std::filesystem::path& file);
    // The file the model's store lives in.
    static std::filesystem::path defaultPath(const ObjectModel& model);
    // A store that lives as long as this object (tests).
    static DataResult<std::shared_ptr<ObjectStore>> openInMemory(ObjectModel model);

    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const ObjectModel& model() const { return *objectModel; }
    const std::shared_ptr<const ObjectModel>& sharedModel() const { return objectModel; }
    // Empty for an in-memory store.
    const std::filesystem::path& path() const { return file; }
    sqlite3* database() const { return handle; }
    // A compiled statement lent for one run, handed back reset when this
    // goes (before the store). Its old bindings may stay: a run binds every
    // parameter first.
    class LentStatement {
    public:
        SqlStatement& operator*() const { return *statement; }
        SqlStatement* operator->() const { return statement; }
        ~LentStatement();
        LentStatement(const LentStatement&) = delete;
        LentStatement& operator=(const LentStatement&) = delete;

    private:
        friend class ObjectStore;
        struct Kept {
            std::unique_ptr<SqlStatement> statement;
            bool lent = false;
        };
        LentStatement(Kept* kept, std::unique_ptr<SqlStatement> unkept);

        Kept* kept;
        std::unique_ptr<SqlStatement> unkept;
        SqlStatement* statement;
    };
    // The statement kept for `entity` under `key` (a query's key, see
    // SqlQuery) from an earlier run, so a list asked for again neither writes
    // nor compiles its SQL; else one compiled from sql(), kept for the next
    // run when it compiles. While it is lent, a run of the same query gets a
    // statement of its own.
    // Inline when the statement last lent is asked for again, as a list
    // asked again mostly finds it: compared by key, nothing made to call.
    template <typename Sql>
    LentStatement lendStatement(const EntityDescription& entity, const std::string& key, Sql&& sql)
    {
        if (lastLent && lastLent->first.first == &entity && !lastLent->second.lent && lastLent->first.second == key)
            return LentStatement(&lastLent->second, nullptr);
        return lendAnother(entity, key, std::forward<Sql>(sql));
    }

private:
    // lendStatement() for any statement but the one last lent.
    LentStatement lendAnother(const EntityDescription& entity, const std::string& key, const std::function<std::string()>& sql);
    ObjectStore(std::shared_ptr<const ObjectModel>, std::filesystem::path, sqlite3*);
    static DataResult<std::shared_ptr<ObjectStore>> openAt(ObjectModel, const std::filesystem::path&, bool inMemory);
    std::string prepareSchema();

    static constexpr std::size_t maxKeptStatements = 64;

    std::shared_ptr<const ObjectModel> objectModel;
    std::filesystem::path file;
    sqlite3* handle = nullptr;
    // Kept statements are found by entity and key without a key copied.
    using KeptKey = std::pair<const EntityDescription*, std::string>;
    using KeptKeyView = std::pair<const EntityDescription*, std::string_view>;
    struct KeptKeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeptKeyView& key) const
        {
            return std::hash<std::string_view>()(key.second) ^ (std::hash<const void*>()(key.first) * 0x9e3779b97f4a7c15ULL);
        }
        std::size_t operator()(const KeptKey& key) const { return (*this)(KeptKeyView(key.first, key.second)); }
    };
    struct KeptKeyEqual {
        using is_transparent = void;
        template <typename Left, typename Right>
        bool operator()(const Left& left, const Right& right) const
        {
            return left.first == right.first && std::string_view(left.second) == std::string_view(right.second);
        }
    };
    using KeptStatements = std::unordered_map<KeptKey, LentStatement::Kept, KeptKeyHash, KeptKeyEqual>;
    KeptStatements keptStatements;
    // The entry last lent (none after the kept statements start over): a
    // list asked again, as the app's lists mostly are, finds it by its key
    // compared, without hashing.
    KeptStatements::value_type* lastLent = nullptr;
};

} // namespace kit
