// IndexPath: a section and a row (tables) or item (collections).
#pragma once

#include <compare>

namespace kit {

struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    static IndexPath forItem(int item, int section) { return { section, item }; }
    static IndexPath forRow(int row, int section) { return { section, row }; }
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace kit
