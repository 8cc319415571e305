/*
 * Wraps an action name as the single parameter of one fixed event, provided tracking is on.
 */
#include "Core/AnaEvent.h"

#include "Core/CMSConfig.h"
#include "kit/cloud/Analytics.h"

std::string AnaEvent::logEvent(const std::string& actionName)
{
    if (!CMSConfig::settings().isEnableTrackingUser)
        return actionName;
    kit::Analytics::logEvent(eventName, kit::Json{{contentTypeParameter, actionName}});
    return actionName;
}
