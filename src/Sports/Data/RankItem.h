// RankItem: one row of a league or group table.
//
// A plain record filled by the standings parser. Every text starts empty.
// `rankNumber` starts at 20, but the parser always sets it, so a row the
// service sent without a rank reads 0. `rankFA` is "goals for-goals against"
// ("12-5"), a lone "-" when neither is known. `rankP` is never filled.
#pragma once

#include <string>

struct RankItem {
    long long rankNumber = 20;
    std::string teamId;
    std::string teamName;
    std::string rankP;
    std::string win;
    std::string draw;
    std::string lose;
    std::string rankFA;
    std::string point;
    std::string teamLogo;
    // Matches played.
    std::string mathNumber;

    bool operator==(const RankItem&) const = default;
};
