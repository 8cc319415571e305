// The app's list queries over its own store, for the store bench.
//
// fillStore() writes `rows` rows into every entity the access objects list,
// shaped as their writers shape them (row i is saved at time base + i, so
// the newest rows have the highest i). listQueries() is every list query of
// CoreDataModel, QelCoreDataModel and the radio model: the request the app
// builds (entity, predicate, order) asked for its newest 50, which rows it
// should give, and the app's own call, whose leading rows must be the same.
#pragma once

#include "kit/data/FetchRequest.h"
#include "kit/data/ObjectContext.h"

#include <functional>
#include <string>
#include <vector>

namespace ListQueries {

inline constexpr double baseTime = 1700000000.0;
inline constexpr std::size_t newest = 50;

struct Query {
    std::string name;
    // The app's request with a limit of `newest`.
    kit::FetchRequest request;
    // The attribute that names a row, and the name of row i.
    std::string idKey;
    std::function<std::string(int)> idOf;
    // Whether row i matches the request's predicate.
    std::function<bool(int)> matches;
    bool ascending = false;
    // The names of the rows the app's own call lists, in its order.
    std::function<std::vector<std::string>()> appCall;
    // The app's own call alone, when it takes the limit itself: what is
    // timed (the names above are the bench's, to check the rows); the number
    // of items it gives.
    std::function<std::size_t()> appList {};
};

// Writes `rows` rows per listed entity in one save; empty on success.
std::string fillStore(kit::ObjectContext& context, int rows);
std::vector<Query> listQueries();

// The rows of `query` among `rows` rows that its newest `newest` should be, in order.
std::vector<std::string> expectedIds(const Query& query, int rows);

} // namespace ListQueries
