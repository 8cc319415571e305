// RadioItem: a radio channel, a sound or a downloaded audio file.
//
// A plain record that every radio, sound and downloaded-audio list produces
// and the shared audio player plays. Texts default to empty; the default
// priority of 1 keeps an unfilled item in the "priority above 0" lists.
// sortRadioItemsByPriority is the one order of every channel and sound list.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct RadioItem {
    std::string channelID;
    std::string channelName;
    std::string channelUrl;
    std::string channelImageUrl;
    std::string channelContent;
    long long priority = 1;
    // The radio frequency, or a sound's detail text.
    std::string frequency;
    std::string type;

    bool operator==(const RadioItem&) const = default;
};

// Orders by priority, highest first; equal priorities keep their order.
inline void sortRadioItemsByPriority(std::vector<RadioItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
        [](const RadioItem& first, const RadioItem& second) { return first.priority > second.priority; });
}
