// Random keys of letters and digits for stored rows (search-history ids,
// media-playlist keys). Each character is drawn uniformly from the 62
// letters and digits. Not for secrets.
#pragma once

#include <cstddef>
#include <string>

std::string randomAlphanumericText(std::size_t count);
