// Predicate: a condition on an entity's attributes for fetches, counts and
// batch deletes.
//
// Built from comparisons of one attribute with values, joined by && and ||.
// The store turns a predicate into SQL with every value bound as a parameter,
// so text from anywhere (quotes, '%', '_', "--") is matched exactly. Text
// comparisons are exact and case-sensitive; `contains` matches a substring
// byte for byte (no wildcards). A comparison with an absent value is false,
// except `equal(key, nullopt)` (absent) and `notEqual` (true for absent).
//
//     Predicate::equal("playlistID", id) && Predicate::equal("videoId", video)
#pragma once

#include "kit/data/AttributeValue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Predicate {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In, Contains, And, Or };

    struct Node {
        Operator op;
        std::string key;
        // Equal: none means "absent"; In: the list; others: exactly one.
        std::vector<AttributeValue> values;
        std::vector<Predicate> children; // And, Or
    };

    // `key == value`; with nullopt, the attribute is absent.
    static Predicate equal(std::string key, std::optional<AttributeValue> value);
    static Predicate notEqual(std::string key, AttributeValue value);
    static Predicate less(std::string key, AttributeValue value);
    static Predicate lessOrEqual(std::string key, AttributeValue value);
    static Predicate greater(std::string key, AttributeValue value);
    static Predicate greaterOrEqual(std::string key, AttributeValue value);
    // `key` equals one of `values`; an empty list matches nothing.
    static Predicate in(std::string key, std::vector<AttributeValue> values);
    // The text attribute holds `part` somewhere.
    static Predicate contains(std::string key, std::string part);

    friend Predicate operator&&(Predicate left, Predicate right);
    friend Predicate operator||(Predicate left, Predicate right);

    const Node& node() const { return *root; }

private:
    explicit Predicate(Node node);

    std::shared_ptr<const Node> root;
};

} // namespace kit
