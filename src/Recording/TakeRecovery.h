// TakeRecovery: takes that a killed run was recording are recovered at
// launch, up to their last whole fragment, into the voice records, saved as
// a take under its dated default name would be; the audio files list then
// shows them. Main thread.
#pragma once

#include "Core/MediaItem.h"

#include <memory>
#include <vector>

namespace TakeRecovery {

// The media items made for the takes of killed runs (in their scratch folders).
// A take that holds less than a second is dropped, as such a take is never
// saved; one that cannot be completed or stored now (a full disk) stays for
// the next launch.
std::vector<std::shared_ptr<MediaItem>> recoverInterruptedTakes();

} // namespace TakeRecovery
