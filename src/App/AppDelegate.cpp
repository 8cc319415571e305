#include "App/AppDelegate.h"

#include "Core/RadioFavouriteModel.h"
#include "Video/PlayerViewController.h"
#include "kit/ui/Window.h"

#include <iostream>

namespace {

std::unique_ptr<AppDelegate>& sharedInstance()
{
    static std::unique_ptr<AppDelegate> instance;
    return instance;
}

} // namespace

AppDelegate& appDelegate()
{
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<AppDelegate>();
    return *instance;
}

void AppDelegate::resetShared() { sharedInstance().reset(); }

PersistentContainer& AppDelegate::persistentContainer()
{
    if (!container) {
        container = std::make_unique<PersistentContainer>(RadioFavouriteModel::model());
        container->loadPersistentStores();
    }
    return *container;
}

void AppDelegate::saveContext()
{
    const auto& context = persistentContainer().viewContext();
    if (!context || !context->hasChanges())
        return;
    if (auto error = context->save())
        std::cerr << unresolvedErrorText(*error) << std::endl;
}

std::shared_ptr<PlayerViewController> AppDelegate::playerVC()
{
    if (!m_playerVC)
        m_playerVC = PlayerViewController::instantiateFromNib();
    return m_playerVC;
}
