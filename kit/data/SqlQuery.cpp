#include "kit/data/SqlQuery.h"

#include "kit/data/SqlStatement.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kit {

namespace {

// Writes a query's SQL text (unless only its key is asked for), its key and
// its bindings. The key records every choice that shapes the text of a query
// of the entity: select or count, each predicate node's operator, attribute
// and (where it changes the text) its number of values, the sort keys and
// directions, and whether there is a limit; values go only into the bindings.
// The text is written or not as the program is compiled: the key-only
// builder, run on every fetch and count, has no test for it.
template <bool writeText>
struct Builder {
    const EntityDescription& entity;
    // Written over: its sql, key and bindings keep their storage.
    SqlQuery& out;
    std::string problem;
    // The key's bytes gather here and go to out.key in one append, at the
    // end or when full: a byte costs a store, not a string's growth check.
    char pending[64];
    std::size_t pendingLength = 0;

    Builder(const EntityDescription& entity, SqlQuery& out)
        : entity(entity)
        , out(out)
    {
        out.sql.clear();
        out.key.clear();
        out.bindings.clear();
        out.parameters.clear();
        // The key is written anew: it stands for no earlier form any more.
        out.lastSelect.valid = false;
        if constexpr (!writeText)
            out.lastSelect.compared.clear();
    }

    void text(std::string_view part)
    {
        if constexpr (writeText)
            out.sql += part;
    }
    void quoted(std::string_view name)
    {
        if constexpr (writeText)
            appendQuoted(out.sql, name);
    }
    // A choice under 255 takes one byte, any other 255 and four more: the
    // app's keys fit in a string's own room, with nothing allocated.
    [[gnu::always_inline]] void mark(std::size_t choice)
    {
        if (pendingLength + 1 + sizeof(std::uint32_t) > sizeof pending)
            flushKey();
        if (choice < 255) {
            pending[pendingLength++] = static_cast<char>(choice);
            return;
        }
        const auto value = static_cast<std::uint32_t>(choice);
        pending[pendingLength++] = static_cast<char>(255);
        std::memcpy(pending + pendingLength, &value, sizeof value);
        pendingLength += sizeof value;
    }
    void flushKey()
    {
        out.key.append(pending, pendingLength);
        pendingLength = 0;
    }
    void start(char kind)
    {
        mark(static_cast<unsigned char>(kind));
        // Room for the app's requests: a condition or two and a limit.
        if constexpr (writeText)
            out.bindings.reserve(4);
        else
            out.parameters.reserve(4);
    }

    // Inline, with the message of a wrong name made apart: a fetch finds
    // each attribute it names here.
    [[gnu::always_inline]] const AttributeDescription* attribute(const std::string& name)
    {
        auto index = entity.indexOf(name);
        if (!index) [[unlikely]]
            return noAttribute(name);
        mark(*index);
        return &entity.attributes()[*index];
    }
    [[gnu::cold, gnu::noinline]] const AttributeDescription* noAttribute(const std::string& name)
    {
        problem = "entity " + entity.name() + " has no attribute \"" + name + "\"";
        return nullptr;
    }

    bool bindFitting(const AttributeDescription& attribute, const AttributeValue& value)
    {
        if constexpr (writeText) {
            if (attribute.fitInPlace(out.bindings.emplace_back(value), false))
                return true;
            out.bindings.pop_back();
        } else {
            if (attribute.fitsAsItIs(value, false)) {
                // No copy: SQLite reads it from the request.
                out.parameters.push_back({ SqlQuery::Parameter::Kind::InRequest, &value });
                return true;
            }
            if (attribute.type == AttributeType::Double && value.kind() == AttributeValue::Kind::Integer) {
                out.parameters.push_back({ SqlQuery::Parameter::Kind::Real, nullptr, 0, *value.number() });
                return true;
            }
        }
        problem = "a value compared with " + entity.name() + "." + attribute.name + " has another type";
        return false;
    }
    void bindInteger(std::int64_t integer)
    {
        if constexpr (writeText)
            out.bindings.emplace_back(integer);
        else
            out.parameters.push_back({ SqlQuery::Parameter::Kind::Integer, nullptr, integer });
    }

    bool compile(const Predicate& predicate)
    {
        const auto& node = predicate.node();
        using Op = Predicate::Operator;
        mark(static_cast<std::size_t>(node.op));
        if (node.op == Op::And || node.op == Op::Or) {
            mark(node.children.size());
            text("(");
            for (std::size_t index = 0; index < node.children.size(); ++index) {
                if (index > 0)
                    text(node.op == Op::And ? " AND " : " OR ");
                if (!compile(node.children[index]))
                    return false;
            }
            text(")");
            return true;
        }

        const AttributeDescription* described = attribute(node.key);
        if (!described)
            return false;
        if constexpr (!writeText)
            out.lastSelect.compared.push_back(described);

        switch (node.op) {
        case Op::Equal:
            mark(node.values.size());
            if (node.values.empty()) {
                quoted(described->name);
                text(" IS NULL");
                return true;
            }
            quoted(described->name);
            text(" = ?");
            return bindFitting(*described, node.values.front());
        case Op::NotEqual:
            // IS NOT keeps absent values: they differ from any value.
            quoted(described->name);
            text(" IS NOT ?");
            return bindFitting(*described, node.values.front());
        case Op::Less:
            quoted(described->name);
            text(" < ?");
            return bindFitting(*described, node.values.front());
        case Op::LessOrEqual:
            quoted(described->name);
            text(" <= ?");
            return bindFitting(*described, node.values.front());
        case Op::Greater:
            quoted(described->name);
            text(" > ?");
            return bindFitting(*described, node.values.front());
        case Op::GreaterOrEqual:
            quoted(described->name);
            text(" >= ?");
            return bindFitting(*described, node.values.front());
        case Op::In:
            mark(node.values.size());
            if (node.values.empty()) {
                text("0");
                return true;
            }
            quoted(described->name);
            text(" IN (");
            for (std::size_t index = 0; index < node.values.size(); ++index) {
                text(index > 0 ? ", ?" : "?");
                if (!bindFitting(*described, node.values[index]))
                    return false;
            }
            text(")");
            return true;
        case Op::Contains:
            if (described->type != AttributeType::Text) {
                problem = "contains needs a text attribute, " + entity.name() + "." + described->name + " is not one";
                return false;
            }
            // instr() compares bytes: no wildcard characters, no escaping.
            text("instr(");
            quoted(described->name);
            text(", ?) > 0");
            return bindFitting(*described, node.values.front());
        case Op::And:
        case Op::Or:
            break;
        }
        return false;
    }

    bool where(const FetchRequest& request)
    {
        mark(request.predicate ? 1 : 0);
        if (!request.predicate)
            return true;
        text(" WHERE ");
        return compile(*request.predicate);
    }

    bool orderAndLimit(const FetchRequest& request)
    {
        text(" ORDER BY ");
        mark(request.sortDescriptors.size());
        for (const auto& sort : request.sortDescriptors) {
            const AttributeDescription* described = attribute(sort.key);
            if (!described)
                return false;
            mark(sort.ascending ? 1 : 0);
            quoted(described->name);
            text(sort.ascending ? " ASC, " : " DESC, ");
        }
        // Ties go by save order, in the direction of the last sort, so an
        // index over the filter and sort keys (which ends in the row id)
        // gives the order without sorting, read either way.
        bool ascending = request.sortDescriptors.empty() || request.sortDescriptors.back().ascending;
        quoted(primaryKeyColumn);
        text(ascending ? " ASC" : " DESC");
        limit(request);
        return true;
    }

    void limit(const FetchRequest& request)
    {
        const bool limited = request.fetchLimit || request.fetchOffset != 0;
        mark(limited ? 1 : 0);
        if (!limited)
            return;
        text(" LIMIT ? OFFSET ?");
        bindInteger(request.fetchLimit ? static_cast<std::int64_t>(*request.fetchLimit) : std::int64_t(-1));
        bindInteger(static_cast<std::int64_t>(request.fetchOffset));
    }

    std::optional<DataError> finish()
    {
        flushKey();
        if (!problem.empty())
            return DataError { problem };
        return std::nullopt;
    }
};

// A query built by `build` into a SqlQuery of its own.
template <typename Build>
DataResult<SqlQuery> built(Build build)
{
    SqlQuery query;
    if (auto error = build(query))
        return *error;
    return query;
}

// The SELECT of `request`: its text only when `writeText`.
template <bool writeText>
std::optional<DataError> buildSelect(const EntityDescription& entity, const FetchRequest& request, SqlQuery& into)
{
    Builder<writeText> builder(entity, into);
    builder.start('S');
    // Written in place, in one buffer big enough for the app's lists: a list
    // asked again builds its text without a string made a name.
    if constexpr (writeText)
        into.sql.reserve(320);
    builder.text("SELECT ");
    builder.quoted(primaryKeyColumn);
    for (const auto& attribute : entity.attributes()) {
        builder.text(", ");
        builder.quoted(attribute.name);
    }
    builder.text(" FROM ");
    builder.quoted(entity.name());
    if (builder.where(request))
        builder.orderAndLimit(request);
    return builder.finish();
}

template <bool writeText>
std::optional<DataError> buildCount(const EntityDescription& entity, const FetchRequest& request, SqlQuery& into)
{
    Builder<writeText> builder(entity, into);
    builder.start('C');
    builder.text("SELECT count(*) FROM (SELECT 1 FROM ");
    builder.quoted(entity.name());
    // Order does not change a count, but a request naming an unknown key is
    // as wrong here as in a fetch.
    for (const auto& sort : request.sortDescriptors) {
        if (!builder.attribute(sort.key))
            return builder.finish();
    }
    if (builder.where(request))
        builder.limit(request);
    builder.text(")");
    return builder.finish();
}

} // namespace

DataResult<SqlQuery> SqlQuery::select(const EntityDescription& entity, const FetchRequest& request)
{
    return built([&](SqlQuery& query) { return buildSelect<true>(entity, request, query); });
}

namespace {

using FormNode = SqlQuery::SelectForm::Node;

// Whether the predicate has the form of the nodes from `next` on: the same
// operators, attributes and numbers of values, in the same nesting; its
// values may differ.
bool sameForm(const Predicate::Node& node, const std::vector<FormNode>& nodes, std::size_t& next)
{
    if (next == nodes.size())
        return false;
    const FormNode& form = nodes[next++];
    if (form.op != node.op || form.values != node.values.size() || form.children != node.children.size() || form.key != node.key)
        return false;
    for (const auto& child : node.children) {
        if (!sameForm(child.node(), nodes, next))
            return false;
    }
    return true;
}

// Writes the predicate's form over `nodes` from `next` on.
void recordForm(const Predicate::Node& node, std::vector<FormNode>& nodes, std::size_t& next)
{
    if (next == nodes.size())
        nodes.emplace_back();
    FormNode& form = nodes[next++];
    form.op = node.op;
    form.values = node.values.size();
    form.children = node.children.size();
    form.key = node.key;
    for (const auto& child : node.children)
        recordForm(child.node(), nodes, next);
}

bool sameForm(const SqlQuery::SelectForm& form, const EntityDescription& entity, const FetchRequest& request)
{
    if (!form.valid || form.entity != &entity || form.limited != (request.fetchLimit || request.fetchOffset != 0)
        || form.hasPredicate != request.predicate.has_value() || form.sorts.size() != request.sortDescriptors.size())
        return false;
    for (std::size_t index = 0; index < form.sorts.size(); ++index) {
        const auto& sort = request.sortDescriptors[index];
        if (form.sorts[index].ascending != sort.ascending || form.sorts[index].key != sort.key)
            return false;
    }
    if (!request.predicate)
        return true;
    std::size_t next = 0;
    return sameForm(request.predicate->node(), form.nodes, next) && next == form.nodes.size();
}

// The parameters of the predicate's values, as compile() binds them: each
// comparison's values in order, depth first, written from `parameter` on
// (room for them all is made first). False when a value does not fit its
// attribute (the query is then built anew, which says why).
bool gatherValues(const Predicate::Node& node, const AttributeDescription* const*& attribute, SqlQuery::Parameter*& parameter)
{
    if (node.op == Predicate::Operator::And || node.op == Predicate::Operator::Or) {
        for (const auto& child : node.children) {
            if (!gatherValues(child.node(), attribute, parameter))
                return false;
        }
        return true;
    }
    const AttributeDescription& described = **attribute++;
    for (const auto& value : node.values) {
        if (described.fitsAsItIs(value, false))
            *parameter++ = { SqlQuery::Parameter::Kind::InRequest, &value };
        else if (described.type == AttributeType::Double && value.kind() == AttributeValue::Kind::Integer)
            *parameter++ = { SqlQuery::Parameter::Kind::Real, nullptr, 0, *value.number() };
        else
            return false;
    }
    return true;
}

} // namespace

std::optional<DataError> SqlQuery::selectKeyInto(const EntityDescription& entity, const FetchRequest& request, SqlQuery& into)
{
    SelectForm& form = into.lastSelect;
    if (sameForm(form, entity, request)) {
        // As many parameters as the form's last query had, each written over.
        into.parameters.resize(form.parameterCount);
        SqlQuery::Parameter* parameter = into.parameters.data();
        const AttributeDescription* const* attribute = form.compared.data();
        if (!request.predicate || gatherValues(request.predicate->node(), attribute, parameter)) {
            if (form.limited) {
                *parameter++ = { Parameter::Kind::Integer, nullptr,
                    request.fetchLimit ? static_cast<std::int64_t>(*request.fetchLimit) : std::int64_t(-1) };
                *parameter++ = { Parameter::Kind::Integer, nullptr, static_cast<std::int64_t>(request.fetchOffset) };
            }
            return std::nullopt;
        }
    }
    if (auto error = buildSelect<false>(entity, request, into))
        return error;
    form.valid = true;
    form.parameterCount = into.parameters.size();
    form.entity = &entity;
    form.hasPredicate = request.predicate.has_value();
    std::size_t nodes = 0;
    if (request.predicate)
        recordForm(request.predicate->node(), form.nodes, nodes);
    form.nodes.resize(nodes);
    form.sorts = request.sortDescriptors;
    form.limited = request.fetchLimit || request.fetchOffset != 0;
    return std::nullopt;
}

DataResult<SqlQuery> SqlQuery::count(const EntityDescription& entity, const FetchRequest& request)
{
    return built([&](SqlQuery& query) { return buildCount<true>(entity, request, query); });
}

std::optional<DataError> SqlQuery::countKeyInto(const EntityDescription& entity, const FetchRequest& request, SqlQuery& into)
{
    return buildCount<false>(entity, request, into);
}

DataResult<SqlQuery> SqlQuery::remove(const EntityDescription& entity, const FetchRequest& request)
{
    return built([&](SqlQuery& query) {
        Builder<true> builder(entity, query);
        builder.text("DELETE FROM ");
        builder.quoted(entity.name());
        builder.where(request);
        return builder.finish();
    });
}

} // namespace kit
