/*
 * Ties one database read to the lifetime of the request it returns. The request owns a flag, the
 * two callbacks hold it weakly, and each checks it before calling its handler.
 */
#include "Core/DatabaseRemoteConfigReader.h"

namespace {

// Lives as long as the loader wants the answer.
class SingleReadRequest final : public RemoteConfigRequest {
public:
    ~SingleReadRequest() override { *wanted = false; }
    std::shared_ptr<bool> wanted = std::make_shared<bool>(true);
};

} // namespace

DatabaseRemoteConfigReader::DatabaseRemoteConfigReader(kit::DatabaseReference root)
    : m_root(std::move(root))
{
}

std::shared_ptr<RemoteConfigRequest> DatabaseRemoteConfigReader::observeSingleValue(const std::string& path,
    ValueHandler onValue, CancelHandler onCancel)
{
    auto request = std::make_shared<SingleReadRequest>();
    // Weak, so the callbacks do not keep the flag alive; capturing the request itself would let
    // the answer through after the caller dropped it.
    std::weak_ptr<bool> wanted = request->wanted;
    m_root.child(path).observeSingleEvent(
        kit::DataEventType::value,
        [wanted, onValue = std::move(onValue)](const kit::DataSnapshot& snapshot) mutable {
            auto alive = wanted.lock();
            // An empty lock means the request is gone; an empty handler is skipped too.
            if (alive && *alive && onValue)
                onValue(snapshot.value());
        },
        [wanted, onCancel = std::move(onCancel)](const kit::DatabaseError& error) mutable {
            auto alive = wanted.lock();
            if (alive && *alive && onCancel)
                onCancel(error.message);
        });
    return request;
}
