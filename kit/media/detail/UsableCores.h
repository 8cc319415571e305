// The cores this process may run on (its affinity, at most 8): how many
// pieces media work is split into.
#pragma once

namespace kit::media_detail {

int usableCores();

} // namespace kit::media_detail
