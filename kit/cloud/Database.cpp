/*
 * Chooses between the local and the REST database backend and keeps the shared client. database()
 * builds that client on first use: optionsFromBundle() reads the configuration, optionsFrom()
 * turns it into options, and the constructor picks the backend from them. An empty databaseUrl is
 * the only signal for the local backend, so each fallback works by leaving it empty.
 */
#include "kit/cloud/Database.h"

#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/base/Log.h"
#include "kit/base/SingletonResets.h"
#include "kit/cloud/LocalBackend.h"
#include "kit/cloud/RestBackend.h"

#include <cstdlib>

namespace kit {

namespace {
std::unique_ptr<Database>& sharedDatabase()
{
    static std::unique_ptr<Database> database;
    return database;
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }
}

Database& Database::database()
{
    auto& shared = sharedDatabase();
    if (!shared)
        shared = std::make_unique<Database>(optionsFromBundle());
    return *shared;
}

// The new client is built before the old one is destroyed. A Database& obtained earlier from
// database() dangles after this call, and after reset().
void Database::configure(DatabaseOptions options) { sharedDatabase() = std::make_unique<Database>(std::move(options)); }

void Database::reset() { sharedDatabase().reset(); }

DatabaseOptions Database::optionsFromBundle()
{
    const auto& resources = Bundle::main().root();
    Json configuration = Json::object();
    // A missing file is silent and an unreadable one is logged; both leave the configuration
    // empty, which selects the local backend.
    if (auto file = Bundle::main().path("CloudConfig", "plist")) {
        if (auto plist = readPropertyList(*file); plist && plist->is_object())
            configuration = std::move(*plist);
        else
            KIT_LOG_ERROR() << "kit/cloud: CloudConfig.plist could not be read; using the local database";
    }
    return optionsFrom(configuration, resources);
}

DatabaseOptions Database::optionsFrom(const Json& configuration, const std::filesystem::path& resources)
{
    DatabaseOptions options;
    // Default paths, set before the URL is examined; they go unused when a remote URL is chosen.
    options.sampleData = resources / "SampleData" / "database.json";
    options.writableCopy = AppPaths::library() / "Database" / "database.json";
    std::string url = jsonString(configuration, "DATABASE_URL").value_or("");
    if (startsWith(url, "https://") || startsWith(url, "http://")) {
        options.databaseUrl = url;
        if (auto variable = jsonString(configuration, "DATABASE_TOKEN_VARIABLE"); variable && !variable->empty()) {
            // An unset or empty variable leaves authToken without a value rather than holding an
            // empty text.
            if (const char* token = std::getenv(variable->c_str()); token && *token)
                options.authToken = token;
        }
        return options;
    }
    if (startsWith(url, "file:")) {
        std::string path = url.substr(5);
        if (startsWith(path, "//"))
            path = path.substr(2);
        if (!path.empty())
            options.sampleData = std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : resources / path;
    } else if (!url.empty()) {
        KIT_LOG_ERROR() << "kit/cloud: DATABASE_URL has an unsupported scheme; using the local database";
    }
    return options;
}

Database::Database(DatabaseOptions options)
{
    if (options.databaseUrl.empty())
        m_backend = LocalBackend::make(std::move(options.sampleData), std::move(options.writableCopy));
    else
        m_backend = RestBackend::make(std::move(options.databaseUrl), std::move(options.authToken));
}

DatabaseReference Database::reference() const { return DatabaseReference(m_backend, DatabasePath()); }

bool Database::isLocal() const { return m_backend->isLocal(); }

// Tests start every case from the first state (kit/base/SingletonResets.h).
const SingletonReset singletonResetDatabase { &Database::reset };

} // namespace kit
