#include "kit/data/SqlQuery.h"

#include "kit/data/SqlStatement.h"

namespace kit {

namespace {

struct Builder {
    const EntityDescription& entity;
    std::string sql;
    std::vector<AttributeValue> bindings;
    std::string problem;

    const AttributeDescription* attribute(const std::string& key)
    {
        auto index = entity.indexOf(key);
        if (!index) {
            problem = "entity " + entity.name() + " has no attribute \"" + key + "\"";
            return nullptr;
        }
        return &entity.attributes()[*index];
    }

    bool bindFitting(const AttributeDescription& attribute, const AttributeValue& value)
    {
        auto fitted = attribute.fit(value, false);
        if (!fitted) {
            problem = "a value compared with " + entity.name() + "." + attribute.name + " has another type";
            return false;
        }
        bindings.push_back(std::move(*fitted));
        return true;
    }

    bool compile(const Predicate& predicate)
    {
        const auto& node = predicate.node();
        using Op = Predicate::Operator;
        if (node.op == Op::And || node.op == Op::Or) {
            sql += "(";
            for (std::size_t index = 0; index < node.children.size(); ++index) {
                if (index > 0)
                    sql += node.op == Op::And ? " AND " : " OR ";
                if (!compile(node.children[index]))
                    return false;
            }
            sql += ")";
            return true;
        }

        const AttributeDescription* described = attribute(node.key);
        if (!described)
            return false;

        switch (node.op) {
        case Op::Equal:
            if (node.values.empty()) {
                appendQuoted(sql, described->name);
                sql += " IS NULL";
                return true;
            }
            appendQuoted(sql, described->name);
            sql += " = ?";
            return bindFitting(*described, node.values.front());
        case Op::NotEqual:
            // IS NOT keeps absent values: they differ from any value.
            appendQuoted(sql, described->name);
            sql += " IS NOT ?";
            return bindFitting(*described, node.values.front());
        case Op::Less:
            appendQuoted(sql, described->name);
            sql += " < ?";
            return bindFitting(*described, node.values.front());
        case Op::LessOrEqual:
            appendQuoted(sql, described->name);
            sql += " <= ?";
            return bindFitting(*described, node.values.front());
        case Op::Greater:
            appendQuoted(sql, described->name);
            sql += " > ?";
            return bindFitting(*described, node.values.front());
        case Op::GreaterOrEqual:
            appendQuoted(sql, described->name);
            sql += " >= ?";
            return bindFitting(*described, node.values.front());
        case Op::In:
            if (node.values.empty()) {
                sql += "0";
                return true;
            }
            appendQuoted(sql, described->name);
            sql += " IN (";
            for (std::size_t index = 0; index < node.values.size(); ++index) {
                sql += index > 0 ? ", ?" : "?";
                if (!bindFitting(*described, node.values[index]))
                    return false;
            }
            sql += ")";
            return true;
        case Op::Contains:
            if (described->type != AttributeType::Text) {
                problem = "contains needs a text attribute, " + entity.name() + "." + described->name + " is not one";
                return false;
            }
            // instr() compares bytes: no wildcard characters, no escaping.
            sql += "instr(";
            appendQuoted(sql, described->name);
            sql += ", ?) > 0";
            return bindFitting(*described, node.values.front());
        case Op::And:
        case Op::Or:
            break;
        }
        return false;
    }

    bool where(const FetchRequest& request)
    {
        if (!request.predicate)
            return true;
        sql += " WHERE ";
        return compile(*request.predicate);
    }

    bool orderAndLimit(const FetchRequest& request)
    {
        sql += " ORDER BY ";
        for (const auto& sort : request.sortDescriptors) {
            const AttributeDescription* described = attribute(sort.key);
            if (!described)
                return false;
            appendQuoted(sql, described->name);
            sql += sort.ascending ? " ASC, " : " DESC, ";
        }
        // Ties go by save order, in the direction of the last sort, so an
        // index over the filter and sort keys (which ends in the row id)
        // gives the order without sorting, read either way.
        bool ascending = request.sortDescriptors.empty() || request.sortDescriptors.back().ascending;
        appendQuoted(sql, primaryKeyColumn);
        sql += ascending ? " ASC" : " DESC";
        limit(request);
        return true;
    }

    void limit(const FetchRequest& request)
    {
        if (!request.fetchLimit && request.fetchOffset == 0)
            return;
        sql += " LIMIT ? OFFSET ?";
        bindings.emplace_back(request.fetchLimit ? static_cast<std::int64_t>(*request.fetchLimit) : std::int64_t(-1));
        bindings.emplace_back(static_cast<std::int64_t>(request.fetchOffset));
    }

    DataResult<SqlQuery> result()
    {
        if (!problem.empty())
            return DataError { problem };
        return SqlQuery { std::move(sql), std::move(bindings) };
    }
};

} // namespace

DataResult<SqlQuery> SqlQuery::select(const EntityDescription& entity, const FetchRequest& request)
{
    // Written in place, in one buffer big enough for the app's lists: a list
    // asked again builds its text without a string made a name.
    Builder builder { entity, {}, {}, {} };
    builder.sql.reserve(320);
    builder.sql += "SELECT ";
    appendQuoted(builder.sql, primaryKeyColumn);
    for (const auto& attribute : entity.attributes()) {
        builder.sql += ", ";
        appendQuoted(builder.sql, attribute.name);
    }
    builder.sql += " FROM ";
    appendQuoted(builder.sql, entity.name());
    if (builder.where(request))
        builder.orderAndLimit(request);
    return builder.result();
}

DataResult<SqlQuery> SqlQuery::count(const EntityDescription& entity, const FetchRequest& request)
{
    Builder builder { entity, "SELECT count(*) FROM (SELECT 1 FROM " + quoteIdentifier(entity.name()), {}, {} };
    // Order does not change a count, but a request naming an unknown key is
    // as wrong here as in a fetch.
    for (const auto& sort : request.sortDescriptors) {
        if (!builder.attribute(sort.key))
            return builder.result();
    }
    if (builder.where(request))
        builder.limit(request);
    builder.sql += ")";
    return builder.result();
}

DataResult<SqlQuery> SqlQuery::remove(const EntityDescription& entity, const FetchRequest& request)
{
    Builder builder { entity, "DELETE FROM " + quoteIdentifier(entity.name()), {}, {} };
    builder.where(request);
    return builder.result();
}

} // namespace kit
