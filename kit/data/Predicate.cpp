/*
 * Builds read-only condition trees: a comparison becomes a leaf with a key and its values, and &&
 * or || puts two finished trees under a new parent. Nodes are shared, so copying a predicate
 * copies a pointer, not the tree. Keys and value types are not checked here but when the SQL is
 * built.
 */
#include "kit/data/Predicate.h"

namespace kit {

Predicate::Predicate(Node node)
    : root(std::make_shared<const Node>(std::move(node)))
{
}

Predicate Predicate::equal(std::string key, std::optional<AttributeValue> value)
{
    Node node { Operator::Equal, std::move(key), {}, {} };
    // With nullopt the list stays empty, which the query builder writes as IS NULL instead of = ?.
    if (value)
        node.values.push_back(std::move(*value));
    return Predicate(std::move(node));
}

Predicate Predicate::notEqual(std::string key, AttributeValue value) { return Predicate(Node { Operator::NotEqual, std::move(key), { std::move(value) }, {} }); }
Predicate Predicate::less(std::string key, AttributeValue value) { return Predicate(Node { Operator::Less, std::move(key), { std::move(value) }, {} }); }
Predicate Predicate::lessOrEqual(std::string key, AttributeValue value) { return Predicate(Node { Operator::LessOrEqual, std::move(key), { std::move(value) }, {} }); }
Predicate Predicate::greater(std::string key, AttributeValue value) { return Predicate(Node { Operator::Greater, std::move(key), { std::move(value) }, {} }); }
Predicate Predicate::greaterOrEqual(std::string key, AttributeValue value) { return Predicate(Node { Operator::GreaterOrEqual, std::move(key), { std::move(value) }, {} }); }
Predicate Predicate::in(std::string key, std::vector<AttributeValue> values) { return Predicate(Node { Operator::In, std::move(key), std::move(values), {} }); }
Predicate Predicate::contains(std::string key, std::string part) { return Predicate(Node { Operator::Contains, std::move(key), { AttributeValue(std::move(part)) }, {} }); }

Predicate operator&&(Predicate left, Predicate right)
{
    // Chains nest to the left: a && b && c becomes And(And(a, b), c), written as ((a AND b) AND
    // c).
    return Predicate(Predicate::Node { Predicate::Operator::And, {}, {}, { std::move(left), std::move(right) } });
}

Predicate operator||(Predicate left, Predicate right)
{
    return Predicate(Predicate::Node { Predicate::Operator::Or, {}, {}, { std::move(left), std::move(right) } });
}

} // namespace kit
