// PersistentContainer: the app's object store with its one view context.
//
// Made with a model; loadPersistentStores() opens the model's store file in
// the app's Library folder. A store that cannot be opened is reported on
// stderr as "Unresolved error <error>, {}" and logged as
// "coredata-open-error", and the app goes on without losing anything it
// could keep:
// - a file that is not a readable store (corrupt, damaged pages, not a
//   database) is moved aside, kept under its name plus ".unreadable-" and
//   the date, and a fresh store is started in its place;
// - a store that can be read but not written (read-only home, full disk) is
//   opened for reading, so the user still sees their data;
// - otherwise the container runs on an in-memory store for this launch.
// Whenever the user's data or changes are affected, storeNotice() says how,
// and the user is told once in an alert.
//
// Main thread only, like every user of the view context.
#pragma once

#include "kit/data/ObjectContext.h"
#include "kit/data/ObjectModel.h"

#include <memory>
#include <optional>
#include <string>

class PersistentContainer {
public:
    explicit PersistentContainer(kit::ObjectModel model);

    // Opens the store; safe to call once. Returns the load error, if any
    // (the container then runs on one of the fallbacks above).
    std::optional<kit::DataError> loadPersistentStores();
    // Takes a store already opened for this container (on a worker, ahead
    // of first use); loadPersistentStores then has nothing left to do.
    // Null is ignored.
    void adoptStore(std::shared_ptr<kit::ObjectStore> store);

    // The context every reader and writer uses; loads the stores first when
    // that has not happened yet.
    const std::shared_ptr<kit::ObjectContext>& viewContext();

    const std::string& name() const { return modelName; }
    bool isInMemory() const;
    // What the user was told about the store, if anything.
    const std::optional<std::string>& storeNotice() const { return notice; }

private:
    void tellUser(std::string text);

    kit::ObjectModel objectModel;
    std::string modelName;
    std::shared_ptr<kit::ObjectContext> context;
    std::optional<std::string> notice;
};

// The report format for a store that failed to load or a failed save.
std::string unresolvedErrorText(const kit::DataError& error);
