// reversedSnapshotChildren: a database node's children, last child first.
//
// The database lists children oldest key first; the news and video lists
// show the newest first, so their readers take the children in this order
// and do not sort them again. A node without children gives an empty list.
#pragma once

#include "kit/cloud/DataSnapshot.h"

#include <vector>

std::vector<kit::DataSnapshot> reversedSnapshotChildren(const kit::DataSnapshot& snapshot);
