// GuessMatchItem: the user's score guess for one match.
//
// A plain record built by the score-guess screen (or rebuilt from the store)
// and attached to its Match. Every field is absent until a builder sets it.
#pragma once

#include "kit/base/Date.h"

#include <optional>
#include <string>

struct GuessMatchItem {
    std::optional<std::string> matchId;
    // Carried to and from the store; nothing sets it.
    std::optional<std::string> scorefirst;
    std::optional<std::string> homescore;
    std::optional<std::string> awayscore;
    // The stored row keeps its own time; this stays unset.
    std::optional<kit::Date> updateTime;

    bool operator==(const GuessMatchItem&) const = default;
};
