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

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class SqlStatement;

struct SqlQuery {
    std::string sql;
    std::vector<AttributeValue> bindings;
    // A value to bind where the request keeps it (text and bytes are read by
    // SQLite from there while the statement runs), or a number made here:
    // the limit and offset, or an integer compared with a real attribute.
    struct Parameter {
        enum class Kind : std::uint8_t { InRequest, Integer, Real };
        Kind kind;
        const AttributeValue* value = nullptr;
        std::int64_t integer = 0;
        double real = 0;
    };
    // The key-only queries' values, in place of `bindings`.
    std::vector<Parameter> parameters;
    // Stands for the SQL text without writing it: queries of one entity with
    // equal keys have equal texts (their bindings may differ). Found from the
    // request's structure alone.
    std::string key;
    // The form of the request `key` was last built from by selectKeyInto,
    // while `key` still stands for it: a request of the same form (the
    // app's lists are mostly asked again, or built again alike) takes the
    // key as it is and only gathers its own values, with no name looked up.
    struct SelectForm {
        bool valid = false;
        const EntityDescription* entity = nullptr;
        // The predicate's nodes, depth first, without their values: written
        // over in place (the request's own nodes are not held, so none stays
        // allocated among the heap's short-lived blocks).
        struct Node {
            Predicate::Operator op;
            std::size_t values = 0;
            std::size_t children = 0;
            std::string key;
        };
        bool hasPredicate = false;
        std::vector<Node> nodes;
        std::vector<SortDescriptor> sorts;
        bool limited = false;
        std::size_t parameterCount = 0;
        // The attribute of each comparison of the predicate, in the order
        // their values are bound.
        std::vector<const AttributeDescription*> compared;
    };
    SelectForm lastSelect;

    // SELECT "_pk", every attribute in declaration order.
    static DataResult<SqlQuery> select(const EntityDescription&, const FetchRequest&);
    // SELECT count(*), honouring limit and offset.
    static DataResult<SqlQuery> count(const EntityDescription&, const FetchRequest&);
    // The same two with their key and parameters and no text, for a run on
    // a statement kept by key, written over `into`, whose storage is reused:
    // a caller keeping one SqlQuery for its fetches allocates nothing once
    // warm, and a select of the same form as the last one into `into` reuses
    // its key. The parameters point into the request's predicate, which must
    // stay as it is until the statement is reset. The same errors; on an
    // error `into` holds a part of the query.
    static std::optional<DataError> selectKeyInto(const EntityDescription&, const FetchRequest&, SqlQuery& into);
    static std::optional<DataError> countKeyInto(const EntityDescription&, const FetchRequest&, SqlQuery& into);
    // Binds `parameters` to the statement, the first as parameter 1; false
    // on an error (the statement's error() says which). Beside the
    // statement's own binds (SqlStatement.cpp), which it calls inline.
    bool bindParametersTo(SqlStatement& statement) const;
    // DELETE of the rows the predicate matches (all rows without one).
    static DataResult<SqlQuery> remove(const EntityDescription&, const FetchRequest&);
};

// Name of the row-id column every entity table has.
inline constexpr const char* primaryKeyColumn = "_pk";

} // namespace kit
