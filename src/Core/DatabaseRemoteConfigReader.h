// DatabaseRemoteConfigReader: the settings loader's node read over the
// realtime-database client.
//
// Reads one child of the given root once ("value" event). The node's value
// goes to the value handler (null when nothing is stored there); a refused
// or failed read goes to the cancel handler with the database's message.
// The database's single read cannot be withdrawn, so dropping the request
// only silences its answer.
#pragma once

#include "Core/RemoteConfigReader.h"
#include "kit/cloud/DatabaseReference.h"

class DatabaseRemoteConfigReader final : public RemoteConfigReader {
public:
    explicit DatabaseRemoteConfigReader(kit::DatabaseReference root);

    std::shared_ptr<RemoteConfigRequest> observeSingleValue(const std::string& path, ValueHandler onValue,
        CancelHandler onCancel) override;

private:
    kit::DatabaseReference m_root;
};
