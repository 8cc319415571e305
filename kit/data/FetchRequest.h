// FetchRequest: which objects of one entity to fetch, count or delete, in
// what order and how many.
//
// Rows with equal sort keys come back in the order they were first saved,
// or the reverse when the last sort is descending (newest saved first).
#pragma once

#include "kit/data/Predicate.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit {

struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

// Fields can be set directly or chained:
//     FetchRequest("VideoItemEntity").where(Predicate::equal("playlistID", key))
//         .sortedBy("updateTime", false).limit(50)
struct FetchRequest {
    explicit FetchRequest(std::string entity) : entityName(std::move(entity)) { }

    FetchRequest& where(Predicate condition)
    {
        predicate = std::move(condition);
        return *this;
    }
    FetchRequest& sortedBy(std::string key, bool ascending = true)
    {
        sortDescriptors.push_back(SortDescriptor { std::move(key), ascending });
        return *this;
    }
    FetchRequest& limit(std::size_t count)
    {
        fetchLimit = count;
        return *this;
    }
    FetchRequest& offset(std::size_t count)
    {
        fetchOffset = count;
        return *this;
    }

    std::string entityName;
    std::optional<Predicate> predicate;
    std::vector<SortDescriptor> sortDescriptors;
    // At most this many objects; none means all.
    std::optional<std::size_t> fetchLimit;
    // Skip this many objects first.
    std::size_t fetchOffset = 0;
};

} // namespace kit
