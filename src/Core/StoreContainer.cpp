#include "Core/StoreContainer.h"

#include "Core/RadioFavouriteModel.h"
#include "kit/base/Checks.h"
#include "kit/base/Log.h"
#include "kit/base/Processors.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/data/ObjectStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::unique_ptr<PersistentContainer>& container()
{
    static std::unique_ptr<PersistentContainer> instance;
    return instance;
}

// A store file a worker opens ahead of first use. The worker hands the store
// over and never touches it again; until the main thread takes it, only
// the worker uses it.
struct Opening {
    enum class Stage { waiting, opening, done, dropped };
    std::mutex mutex;
    std::condition_variable finished;
    Stage stage = Stage::waiting;
    std::shared_ptr<kit::ObjectStore> store; // null when it could not be opened
};

std::shared_ptr<Opening>& opening()
{
    static std::shared_ptr<Opening> pending;
    return pending;
}

// The store a worker opened, if one was asked for: waits while it opens; one
// whose worker has not started is dropped (the main thread opens it then).
std::shared_ptr<kit::ObjectStore> takeOpened()
{
    auto pending = std::exchange(opening(), nullptr);
    if (!pending)
        return nullptr;
    std::unique_lock lock(pending->mutex);
    if (pending->stage == Opening::Stage::waiting) {
        pending->stage = Opening::Stage::dropped;
        return nullptr;
    }
    pending->finished.wait(lock, [&] { return pending->stage == Opening::Stage::done; });
    return std::move(pending->store);
}

} // namespace

namespace StoreContainer {

PersistentContainer& shared()
{
    auto& instance = container();
    if (!instance) {
        instance = std::make_unique<PersistentContainer>(RadioFavouriteModel::model());
        instance->adoptStore(takeOpened());
        instance->loadPersistentStores();
    }
    return *instance;
}

void openSoon()
{
    KIT_ASSERT_MAIN_THREAD();
    if (container() || opening())
        return;
    auto pending = std::make_shared<Opening>();
    opening() = pending;
    auto model = RadioFavouriteModel::model();
    // The path is the home's now (the folders are made here, on the main thread).
    auto file = kit::ObjectStore::defaultPath(model);
    // The opening (loading SQLite, the file, its syncs) runs beside the
    // frames that bring the player in: where the main thread does not, so
    // the two do not take turns on one processor while the other idles.
    const int asker = kit::currentProcessor();
    kit::globalQueue().async([pending, model = std::move(model), file = std::move(file), asker]() mutable {
        const kit::KeptOffProcessor offTheAsker(asker);
        {
            std::lock_guard lock(pending->mutex);
            if (pending->stage == Opening::Stage::dropped)
                return;
            pending->stage = Opening::Stage::opening;
        }
        auto store = kit::ObjectStore::openFile(std::move(model), file);
        std::lock_guard lock(pending->mutex);
        if (store)
            pending->store = std::move(*store);
        pending->stage = Opening::Stage::done;
        pending->finished.notify_all();
    });
}

void saveContext()
{
    const auto& context = shared().viewContext();
    if (!context || !context->hasChanges())
        return;
    if (auto error = context->save())
        KIT_LOG_ERROR() << unresolvedErrorText(*error);
}

void reset()
{
    // A worker still opening a store of this home finishes before the home changes.
    takeOpened();
    container().reset();
}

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
