#include "Core/PersistentContainer.h"

#include "kit/data/ObjectStore.h"

#include <iostream>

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
        failure = store.error();
        std::cerr << unresolvedErrorText(store.error()) << std::endl;
        store = kit::ObjectStore::openInMemory(objectModel);
    }
    if (store)
        context = kit::ObjectContext::make(*store);
    else
        std::cerr << unresolvedErrorText(store.error()) << std::endl;
    return failure;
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
