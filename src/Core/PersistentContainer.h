// PersistentContainer: the app's object store with its one view context.
//
// Made with a model; loadPersistentStores() opens the model's store file in
// the app's Library folder. A store that cannot be opened is reported on
// stderr as "Unresolved error <error>, {}" and the container goes on with an
// in-memory store, so the app keeps working for this launch (nothing is kept
// across launches then) instead of stopping.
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
    // (the container then runs on an in-memory store).
    std::optional<kit::DataError> loadPersistentStores();

    // The context every reader and writer uses; loads the stores first when
    // that has not happened yet.
    const std::shared_ptr<kit::ObjectContext>& viewContext();

    const std::string& name() const { return modelName; }
    bool isInMemory() const;

private:
    kit::ObjectModel objectModel;
    std::string modelName;
    std::shared_ptr<kit::ObjectContext> context;
};

// The report format for a store that failed to load or a failed save.
std::string unresolvedErrorText(const kit::DataError& error);
