// JSON values: nlohmann::json everywhere values travel untyped (notification
// user info, defaults, snapshots, settings); OrderedJson where key order is
// part of the meaning.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kit {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses text; allows top-level fragments ("12", "\"a\"", "null").
// Returns nullopt for malformed text instead of throwing.
std::optional<Json> parseJson(std::string_view text);
std::optional<OrderedJson> parseOrderedJson(std::string_view text);

// Typed reads that treat a missing key or a value of another type as absent.
std::optional<std::string> jsonString(const Json& object, std::string_view key);
std::optional<long long> jsonInteger(const Json& object, std::string_view key);
std::optional<double> jsonNumber(const Json& object, std::string_view key);
std::optional<bool> jsonBool(const Json& object, std::string_view key);

} // namespace kit
