// groupMenuSections: the rows of a menu list grouped into table sections by
// priority: one section for each priority from 1 to 11 that has items, in
// priority order, each with its items in list order. Items of any other
// priority are left out.
#pragma once

#include "Core/SectionItems.h"

#include <map>

inline constexpr long long firstMenuPriority = 1;
inline constexpr long long lastMenuPriority = 11;

std::map<int, PlaylistItems> groupMenuSections(const PlaylistItems& items);
