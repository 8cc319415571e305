/*
 * Opens the object store behind the view context through a chain of fallbacks: the normal open, a
 * fresh file once an unreadable one is moved aside, a read-only open, and last a store in memory.
 * Each fallback runs only while the one before has given no store. The context doubles as the
 * "already loaded" mark: viewContext() loads on first use, and a store adopted earlier turns
 * loading into a no-op. Notices are queued on the main queue and wait there for a view controller
 * to appear.
 */
#include "Core/PersistentContainer.h"

#include "Core/AnaEvent.h"
#include "Core/AnalyticsActions.h"
#include "kit/base/Date.h"
#include "kit/base/DateFormatter.h"
#include "kit/base/Locale.h"
#include "kit/base/Log.h"
#include "kit/base/Queue.h"
#include "kit/data/ObjectStore.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Renames the store file (and its journal files) to "<name>.unreadable-<date>";
// returns the new path of the store file, or nullopt when it cannot be moved.
std::optional<fs::path> moveAside(const fs::path& file)
{
    kit::DateFormatter formatter("yyyyMMdd-HHmmss");
    formatter.setLocale(kit::Locale::posix());
    std::string suffix = ".unreadable-" + formatter.string(kit::Date::now());
    fs::path kept = file;
    kept += suffix;
    std::error_code error;
    fs::rename(file, kept, error);
    if (error)
        return std::nullopt;
    // Journals are matched to their database by name, so they follow it: "x-wal" becomes
    // "x.unreadable-<date>-wal". Left behind, they would lie beside the new store that is opened
    // at the old path.
    for (const char* journal : { "-wal", "-shm" }) {
        fs::path from = file;
        from += journal;
        fs::path to = kept;
        to += journal;
        if (fs::exists(from, error))
            fs::rename(from, to, error);
    }
    return kept;
}

// Shows the alert over whatever is on screen; waits for the window when the
// store opens before it exists.
void presentNotice(std::string text, int attemptsLeft)
{
    auto top = kit::topViewController();
    // With the 20 attempts tellUser passes, the half-second retries last about ten seconds; after
    // that the alert is dropped, while storeNotice() still holds the text.
    if (!top) {
        if (attemptsLeft > 0)
            kit::mainQueue().asyncAfter(0.5, [text, attemptsLeft] { presentNotice(text, attemptsLeft - 1); });
        return;
    }
    auto alert = kit::AlertController::make("Saved data", text);
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::Cancel));
    top->present(alert, true);
}

} // namespace

PersistentContainer::PersistentContainer(kit::ObjectModel model)
    : objectModel(std::move(model))
    , modelName(objectModel.name())
{
}

std::optional<kit::DataError> PersistentContainer::loadPersistentStores()
{
    if (context)
        return std::nullopt;
    std::optional<kit::DataError> failure;
    auto store = kit::ObjectStore::open(objectModel);
    if (!store) {
        // The first error is kept apart because `store` is overwritten by the fallbacks; it is
        // returned even when one of them succeeds.
        failure = store.error();
        KIT_LOG_ERROR() << unresolvedErrorText(store.error());
        AnaEvent::logEvent(AnalyticsActions::coreDataOpenError);
        const std::string problem = store.error().message;
        const fs::path file = kit::ObjectStore::defaultPath(objectModel);
        std::error_code error;
        // Only a file reported as unreadable is moved. After any other error it stays in place, so
        // its data can still be tried read-only below.
        if (store.error().kind == kit::DataError::Kind::Unreadable && fs::is_regular_file(file, error)) {
            if (auto kept = moveAside(file)) {
                store = kit::ObjectStore::open(objectModel);
                if (store)
                    tellUser("Your saved data could not be read (" + problem + "). It was kept as \""
                        + kept->filename().string() + "\" and a new store was started.");
            }
        }
        if (!store && fs::is_regular_file(file, error)) {
            store = kit::ObjectStore::openFileReadOnly(objectModel, file);
            if (store)
                tellUser("Your saved data can be read but not changed (" + problem
                    + "). Changes you make now won't be kept.");
        }
        if (!store) {
            store = kit::ObjectStore::openInMemory(objectModel);
            tellUser("Your saved data cannot be opened (" + problem + "). Changes you make now won't be kept.");
        }
    }
    // If even the in-memory store fails, the context stays null; viewContext() then returns null
    // and tries the whole load again on its next call.
    if (store)
        context = kit::ObjectContext::make(*store);
    else
        KIT_LOG_ERROR() << unresolvedErrorText(store.error());
    return failure;
}

void PersistentContainer::adoptStore(std::shared_ptr<kit::ObjectStore> store)
{
    if (!context && store)
        context = kit::ObjectContext::make(std::move(store));
}

void PersistentContainer::tellUser(std::string text)
{
    notice = text;
    // Queued rather than shown at once, so the load finishes before an alert is presented.
    kit::mainQueue().async([text = std::move(text)] { presentNotice(text, 20); });
}

const std::shared_ptr<kit::ObjectContext>& PersistentContainer::viewContext()
{
    if (!context)
        loadPersistentStores();
    return context;
}

bool PersistentContainer::isInMemory() const
{
    return context && context->store()->path().empty();
}

std::string unresolvedErrorText(const kit::DataError& error)
{
    // The store's errors carry no further details, so the details are empty.
    return "Unresolved error " + error.message + ", {}";
}
