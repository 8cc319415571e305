/*
 * Shared steps for code that writes store rows: get the context, fill the fields, save.
 */
#include "Core/StoreAccess.h"

#include "Core/AnaEvent.h"
#include "Core/StoreContainer.h"

namespace StoreAccess {

std::shared_ptr<kit::ObjectContext> viewContext() { return StoreContainer::shared().viewContext(); }

// A truthy result from save() means failure, so that branch logs the action and returns false.
bool saveOrLog(kit::ObjectContext& context, const char* action)
{
    if (context.save()) {
        AnaEvent::logEvent(action);
        return false;
    }
    return true;
}

// Absent text clears the attribute, while an empty string is stored as text.
void setOptionalText(kit::ManagedObject& object, const char* key, const std::optional<std::string>& text)
{
    object.setValue(key, text ? std::optional<kit::AttributeValue>(*text) : std::nullopt);
}

// Leaves type, priority and the update time to the caller, and does not save.
void setPlaylistFields(kit::ManagedObject& object, const PlaylistItem& item)
{
    object.setValue("title", item.title);
    object.setValue("key", item.key);
    setOptionalText(object, "note", item.note);
    setOptionalText(object, "icon", item.icon);
    setOptionalText(object, "subnote", item.subnote);
}

} // namespace StoreAccess
