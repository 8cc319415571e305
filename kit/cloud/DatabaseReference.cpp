/*
 * Adds navigation and writes to a query. Navigation builds new references and sends nothing. Set,
 * update and remove meet in perform(), which checks the path and then the keys before calling the
 * backend; postValue() has its own check because its completion also carries the new key. Refusals
 * found here are posted to the main queue, so a completion runs later even when no request is
 * made.
 */
#include "kit/cloud/DatabaseReference.h"

#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/cloud/DatabaseBackend.h"
#include "kit/cloud/PushIdGenerator.h"


namespace kit {

namespace {

// Answers a write that never reached the backend. The error is logged only when there is no
// completion to receive it.
void report(DatabaseReference::WriteCompletion completion, std::optional<DatabaseError> error)
{
    mainQueue().async([completion = std::move(completion), error = std::move(error)]() mutable {
        if (completion)
            completion(error);
        else if (error)
            KIT_LOG_ERROR() << "kit/cloud: write refused: " << error->message;
    });
}

} // namespace

DatabaseReference::DatabaseReference(std::shared_ptr<DatabaseBackend> backend, std::optional<DatabasePath> path)
    : DatabaseQuery(std::move(backend), std::move(path), {})
{
}

DatabaseReference DatabaseReference::child(std::string_view path) const
{
    auto relative = DatabasePath::parse(path);
    // A bad parent or a bad piece gives a reference without a path, and children of that reference
    // have none either. A chain of child() calls can therefore be checked once, at its end.
    if (!m_path || !relative)
        return DatabaseReference(m_backend, std::nullopt);
    return DatabaseReference(m_backend, m_path->appending(*relative));
}

DatabaseReference DatabaseReference::childByAutoId() const
{
    if (!m_path)
        return *this;
    // Only the key is made here; nothing is stored until a value is written through the returned
    // reference.
    return DatabaseReference(m_backend, m_path->appending(PushIdGenerator::shared().next()));
}

std::string DatabaseReference::path() const { return m_path ? m_path->string() : std::string(); }

void DatabaseReference::perform(WriteKind kind, Json value, WriteCompletion completion) const
{
    if (!m_path || !m_backend) {
        report(std::move(completion), DatabaseError { DatabaseError::Code::invalidPath, "Refused a write: the database path is not valid" });
        return;
    }
    if (kind == WriteKind::update) {
        // The keys of an update may be paths, but keys deeper inside must be single segments:
        // {"a/b": {"c": 1}} passes and {"a": {"b/c": 1}} is refused. `valid` also guards the loop,
        // since asking an iterator for its key throws when the value is not an object.
        bool valid = value.is_object();
        for (auto it = value.begin(); valid && it != value.end(); ++it)
            valid = DatabasePath::parse(it.key()) && JsonTree::hasValidKeys(it.value());
        if (!valid) {
            report(std::move(completion), DatabaseError { DatabaseError::Code::invalidValue, "Refused an update: it needs an object whose keys are valid paths" });
            return;
        }
    } else if (!JsonTree::hasValidKeys(value)) {
        report(std::move(completion), DatabaseError { DatabaseError::Code::invalidValue, "Refused a write: a key in the value is not valid" });
        return;
    }
    m_backend->write(kind, *m_path, std::move(value), [completion = std::move(completion)](std::optional<DatabaseError> error) mutable {
        if (completion)
            completion(error);
        else if (error)
            KIT_LOG_ERROR() << "kit/cloud: write failed: " << error->message;
    });
}

void DatabaseReference::setValue(Json value, WriteCompletion completion) const
{
    perform(WriteKind::set, std::move(value), std::move(completion));
}

void DatabaseReference::updateChildValues(Json values, WriteCompletion completion) const
{
    perform(WriteKind::update, std::move(values), std::move(completion));
}

void DatabaseReference::removeValue(WriteCompletion completion) const
{
    // The null value has no keys, so it passes the key check in perform().
    perform(WriteKind::remove, Json(), std::move(completion));
}

void DatabaseReference::postValue(Json value, PostCompletion completion) const
{
    // Shared by the refusal and the backend's answer below. Just one of those two branches runs
    // and takes it by move, which keeps the completion to a single call.
    auto finish = [completion = std::move(completion)](const std::optional<DatabaseError>& error, const std::string& key) mutable {
        if (completion)
            completion(error, key);
        else if (error)
            KIT_LOG_ERROR() << "kit/cloud: write failed: " << error->message;
    };
    if (!m_path || !m_backend || !JsonTree::hasValidKeys(value)) {
        DatabaseError error { m_path ? DatabaseError::Code::invalidValue : DatabaseError::Code::invalidPath,
            "Refused a write: the path or a key in the value is not valid" };
        mainQueue().async([finish = std::move(finish), error]() mutable { finish(error, {}); });
        return;
    }
    m_backend->post(*m_path, std::move(value), [finish = std::move(finish)](std::optional<DatabaseError> error, std::string key) mutable { finish(error, key); });
}

} // namespace kit
