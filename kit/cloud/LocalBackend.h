// LocalBackend: the database as a JSON file, for offline runs and tests.
//
// The tree starts from a read-only sample file (in the bundle) unless a
// writable copy exists under the app home, in which case the copy is the
// tree. Every write is applied in memory and then stored whole into the
// copy atomically, so writes survive restarts and a failed store leaves
// both the file and the tree as they were (the write then fails). A copy
// that cannot be read is moved aside (".broken") rather than overwritten,
// and the sample is used. Queries, listeners and answers behave as with the
// remote database: answers and listener values arrive on the main queue,
// and a listener hears its value at once and again after each write that
// touches its node. Local listeners are never cancelled.
#pragma once

#include "kit/cloud/DatabaseBackend.h"

#include <filesystem>
#include <memory>
#include <unordered_map>

namespace kit {

class LocalBackend final : public DatabaseBackend, public std::enable_shared_from_this<LocalBackend> {
public:
    static std::shared_ptr<LocalBackend> make(std::filesystem::path sampleData, std::filesystem::path writableCopy);

    void read(const DatabasePath&, const QueryParams&, ReadCompletion) override;
    void write(WriteKind, const DatabasePath&, Json value, WriteCompletion) override;
    void post(const DatabasePath&, Json value, PostCompletion) override;
    uint64_t listen(const DatabasePath&, const QueryParams&, ValueHandler, CancelHandler) override;
    void unlisten(uint64_t id) override;
    bool isLocal() const override { return true; }

    const std::filesystem::path& writableCopy() const { return m_writableCopy; }

private:
    struct Listener {
        DatabasePath path;
        QueryParams query;
        ValueHandler onValue;
    };
    LocalBackend(std::filesystem::path sampleData, std::filesystem::path writableCopy);
    void load();
    std::optional<DatabaseError> apply(WriteKind, const DatabasePath&, Json value);
    void deliver(uint64_t listenerId);

    std::filesystem::path m_sampleData;
    std::filesystem::path m_writableCopy;
    Json m_tree;
    std::unordered_map<uint64_t, Listener> m_listeners;
    uint64_t m_nextListenerId = 1;
};

} // namespace kit
