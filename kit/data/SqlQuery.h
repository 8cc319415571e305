// SqlQuery: the SQL text and bound values for a fetch, count or delete.
//
// Used inside kit/data only. Keys are checked against the entity and become
// quoted column names; values are checked against the attribute's type and
// are only ever bound as parameters.
#pragma once

#include "kit/data/AttributeValue.h"
#include "kit/data/DataResult.h"
#include "kit/data/EntityDescription.h"
#include "kit/data/FetchRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

struct SqlQuery {
    std::string sql;
    std::vector<AttributeValue> bindings;
    // Stands for the SQL text without writing it: queries of one entity with
    // equal keys have equal texts (their bindings may differ). Found from the
    // request's structure alone.
    std::string key;

    // SELECT "_pk", every attribute in declaration order.
    static DataResult<SqlQuery> select(const EntityDescription&, const FetchRequest&);
    // SELECT count(*), honouring limit and offset.
    static DataResult<SqlQuery> count(const EntityDescription&, const FetchRequest&);
    // The same two with their key and bindings and no text, for a run on a
    // statement kept by key; the same errors.
    static DataResult<SqlQuery> selectKey(const EntityDescription&, const FetchRequest&);
    static DataResult<SqlQuery> countKey(const EntityDescription&, const FetchRequest&);
    // The same two written over `into`, whose storage is reused: a caller
    // keeping one SqlQuery for its fetches allocates nothing once warm. On an
    // error `into` holds a part of the query.
    static std::optional<DataError> selectKeyInto(const EntityDescription&, const FetchRequest&, SqlQuery& into);
    static std::optional<DataError> countKeyInto(const EntityDescription&, const FetchRequest&, SqlQuery& into);
    // DELETE of the rows the predicate matches (all rows without one).
    static DataResult<SqlQuery> remove(const EntityDescription&, const FetchRequest&);
};

// Name of the row-id column every entity table has.
inline constexpr const char* primaryKeyColumn = "_pk";

} // namespace kit
