/*
 * Reverses a local list, so the snapshot keeps its own order.
 */
#include "Core/ReversedSnapshotChildren.h"

#include <algorithm>

std::vector<kit::DataSnapshot> reversedSnapshotChildren(const kit::DataSnapshot& snapshot)
{
    auto children = snapshot.children();
    std::reverse(children.begin(), children.end());
    return children;
}
