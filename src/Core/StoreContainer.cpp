#include "Core/StoreContainer.h"

#include "Core/RadioFavouriteModel.h"
#include "kit/base/Log.h"
#include "kit/base/SingletonResets.h"

#include <memory>

namespace {

std::unique_ptr<PersistentContainer>& container()
{
    static std::unique_ptr<PersistentContainer> instance;
    return instance;
}

} // namespace

namespace StoreContainer {

PersistentContainer& shared()
{
    auto& instance = container();
    if (!instance) {
        instance = std::make_unique<PersistentContainer>(RadioFavouriteModel::model());
        instance->loadPersistentStores();
    }
    return *instance;
}

void saveContext()
{
    const auto& context = shared().viewContext();
    if (!context || !context->hasChanges())
        return;
    if (auto error = context->save())
        KIT_LOG_ERROR() << unresolvedErrorText(*error);
}

void reset() { container().reset(); }

} // namespace StoreContainer

ReloadFlags& ReloadFlags::shared()
{
    static ReloadFlags flags;
    return flags;
}

void ReloadFlags::reset() { shared() = ReloadFlags {}; }

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetStoreContainer { &StoreContainer::reset };
static const kit::SingletonReset singletonResetReloadFlags { &ReloadFlags::reset };
