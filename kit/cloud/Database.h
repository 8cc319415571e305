// Database: the app's database client and where it points.
//
// The shared instance is configured from the bundle's "CloudConfig.plist":
// "DATABASE_URL" names the database ("https://..."), and the optional
// "DATABASE_TOKEN_VARIABLE" names the environment variable that holds the
// auth token (the token itself is never in the bundle and never logged). A
// URL with the "file" scheme, or none, selects the local backend: the JSON
// file it names ("file:SampleData/database.json" is relative to Resources/;
// that file is the default) overlaid by a writable copy at
// Library/Database/database.json under the app home. Any other scheme than
// http, https or file is refused and also falls back to the local backend.
//
// Main-thread type.
#pragma once

#include "kit/base/Json.h"
#include "kit/cloud/DatabaseReference.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kit {

struct DatabaseOptions {
    // "https://host"; empty selects the local backend.
    std::string databaseUrl;
    std::optional<std::string> authToken;
    // The local backend's read-only sample and writable copy.
    std::filesystem::path sampleData;
    std::filesystem::path writableCopy;
};

class Database {
public:
    static Database& database();
    // Replaces the shared instance (tests, or a later configuration).
    static void configure(DatabaseOptions);
    // Forgets the shared instance; the next database() reads the bundle again.
    static void reset();
    // The options the bundle's configuration names.
    static DatabaseOptions optionsFromBundle();
    // Options from a configuration dictionary, with the environment lookup
    // for the token; `resources` resolves relative file URLs.
    static DatabaseOptions optionsFrom(const Json& configuration, const std::filesystem::path& resources);

    explicit Database(DatabaseOptions);
    DatabaseReference reference() const;
    bool isLocal() const;

private:
    std::shared_ptr<DatabaseBackend> m_backend;
};

} // namespace kit
