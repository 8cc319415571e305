// StoreAccess: the few steps every store access object repeats.
//
// The view context of the app's store container, a save that logs its
// analytics action on failure, and writing an optional text (absent clears
// the attribute).
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/data/ObjectContext.h"

#include <memory>
#include <optional>
#include <string>

namespace StoreAccess {

// The store container's view context; null only when no store could be opened.
std::shared_ptr<kit::ObjectContext> viewContext();

// Saves; on failure logs `action` through AnaEvent and returns false (the
// context has been rolled back then).
bool saveOrLog(kit::ObjectContext& context, const char* action);

void setOptionalText(kit::ManagedObject& object, const char* key, const std::optional<std::string>& text);

// The fields local and media playlists share: title, key, note, icon, subnote.
void setPlaylistFields(kit::ManagedObject& object, const PlaylistItem& item);

} // namespace StoreAccess
