/*
 * Answers every database call from one JSON tree held in memory and mirrored in a file. Writes and
 * posts both go through apply(), which edits a copy, stores it, makes it the current tree and then
 * queues a delivery for each listener whose node overlaps the change. The tree changes during the
 * call itself, while completions and listener values go out in later main-queue blocks, so a read
 * made right after a write already sees it.
 */
#include "kit/cloud/LocalBackend.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/cloud/PushIdGenerator.h"


namespace kit {

std::shared_ptr<LocalBackend> LocalBackend::make(std::filesystem::path sampleData, std::filesystem::path writableCopy)
{
    return std::shared_ptr<LocalBackend>(new LocalBackend(std::move(sampleData), std::move(writableCopy)));
}

LocalBackend::LocalBackend(std::filesystem::path sampleData, std::filesystem::path writableCopy)
    : m_sampleData(std::move(sampleData))
    , m_writableCopy(std::move(writableCopy))
{
    load();
}

void LocalBackend::load()
{
    std::error_code error;
    if (std::filesystem::exists(m_writableCopy, error)) {
        auto bytes = readFile(m_writableCopy);
        // An unreadable file and invalid JSON both end as nullopt here, so either one leads to the
        // move aside below.
        auto tree = bytes ? parseJson(*bytes) : std::nullopt;
        if (tree) {
            m_tree = std::move(*tree);
            return;
        }
        auto aside = m_writableCopy;
        aside += ".broken";
        std::filesystem::rename(m_writableCopy, aside, error);
        KIT_LOG_ERROR() << "kit/cloud: the local database copy could not be read; moved it to " << aside.filename();
    }
    m_tree = Json();
    // Having no sample path is a normal way to start with an empty database, so it is not logged.
    if (m_sampleData.empty())
        return;
    auto bytes = readFile(m_sampleData);
    auto tree = bytes ? parseJson(*bytes) : std::nullopt;
    if (tree)
        m_tree = std::move(*tree);
    else
        KIT_LOG_ERROR() << "kit/cloud: the sample database " << m_sampleData.filename() << " could not be read; starting empty";
}

void LocalBackend::read(const DatabasePath& path, const QueryParams& query, ReadCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("database read");
    // The value is taken now, not when the block runs, so the answer shows the tree as it was at
    // the call even if a write follows in the same turn.
    Json value = JsonTree::applyQuery(JsonTree::get(m_tree, path), query);
    mainQueue().async([completion = std::move(completion), value = std::move(value)]() mutable {
        completion({ std::move(value), std::nullopt });
    });
}

std::optional<DatabaseError> LocalBackend::apply(WriteKind kind, const DatabasePath& path, Json value)
{
    // All edits go to this copy, so both error returns below leave m_tree as it was.
    Json changed = m_tree;
    if (kind == WriteKind::update) {
        if (!JsonTree::update(changed, path, value))
            return DatabaseError { DatabaseError::Code::invalidValue, "An update needs an object whose keys are valid paths" };
    } else {
        // Removing is setting null. Only this branch moves from value; the update branch leaves it
        // whole, because its keys are read again below.
        JsonTree::set(changed, path, kind == WriteKind::remove ? Json() : std::move(value));
    }
    std::error_code error;
    std::filesystem::create_directories(m_writableCopy.parent_path(), error);
    if (!writeFileAtomically(m_writableCopy, JsonTree::dump(changed)))
        return DatabaseError { DatabaseError::Code::writeFailed, "The local database could not be stored" };
    m_tree = std::move(changed);

    std::vector<DatabasePath> touched;
    // An update touches only the children it names: at "a" with keys "b" and "c" it touches a/b
    // and a/c, and a listener on a/d hears nothing. The unchecked parse relies on
    // JsonTree::update() having refused keys that are not valid paths.
    if (kind == WriteKind::update && value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            touched.push_back(path.appending(*DatabasePath::parse(it.key())));
    } else {
        touched.push_back(path);
    }
    // deliver() only queues a block, so no handler can change m_listeners during this loop.
    for (auto& [id, listener] : m_listeners) {
        for (const auto& target : touched) {
            // Overlap counts both ways: a write to a/b changes the value of a listener on a, and
            // may replace the node of one on a/b/c. The break keeps it to one delivery per
            // listener, however many targets match.
            if (listener.path.contains(target) || target.contains(listener.path)) {
                deliver(id);
                break;
            }
        }
    }
    return std::nullopt;
}

void LocalBackend::write(WriteKind kind, const DatabasePath& path, Json value, WriteCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("database write");
    auto error = apply(kind, path, std::move(value));
    mainQueue().async([completion = std::move(completion), error = std::move(error)]() mutable { completion(error); });
}

void LocalBackend::post(const DatabasePath& path, Json value, PostCompletion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    completion.requireRun("database post");
    // The key is made here, before anything is stored; the caller gets it only if the store
    // succeeds, otherwise an empty string.
    std::string name = PushIdGenerator::shared().next();
    auto error = apply(WriteKind::set, path.appending(name), std::move(value));
    mainQueue().async([completion = std::move(completion), error = std::move(error), name]() mutable {
        completion(error, error ? std::string() : name);
    });
}

uint64_t LocalBackend::listen(const DatabasePath& path, const QueryParams& query, ValueHandler onValue, CancelHandler)
{
    KIT_ASSERT_MAIN_THREAD();
    uint64_t id = m_nextListenerId++;
    m_listeners.emplace(id, Listener { path, query, std::move(onValue) });
    deliver(id);
    return id;
}

void LocalBackend::deliver(uint64_t listenerId)
{
    // The value is read when the block runs, so several writes in one turn
    // end in values that all show the latest tree.
    mainQueue().async(weakBind(*this, [listenerId](LocalBackend& self) {
        // Looked up again by id because the listener may have been removed since the block was
        // queued.
        auto it = self.m_listeners.find(listenerId);
        if (it == self.m_listeners.end())
            return;
        Json value = JsonTree::applyQuery(JsonTree::get(self.m_tree, it->second.path), it->second.query);
        // The handler is copied out because it may call unlisten(), which would destroy the stored
        // one while it runs.
        auto onValue = it->second.onValue;
        if (onValue)
            onValue(value);
    }));
}

void LocalBackend::unlisten(uint64_t id) { m_listeners.erase(id); }

} // namespace kit
