/*
 * Turns a flat menu list into numbered table sections.
 */
#include "App/MenuSections.h"

std::map<int, PlaylistItems> groupMenuSections(const PlaylistItems& items)
{
    std::map<int, PlaylistItems> sections;
    int next = 0;
    for (long long priority = firstMenuPriority; priority <= lastMenuPriority; ++priority) {
        PlaylistItems group;
        for (const auto& item : items)
            if (item.priority == priority)
                group.push_back(item);
        // Numbers stay without gaps: priorities 2 and 5 alone become sections 0 and 1.
        if (!group.empty())
            sections[next++] = std::move(group);
    }
    return sections;
}
