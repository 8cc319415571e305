/*
 * Builds each record with no arguments and compares it with the values expected of a new one.
 * Every comparison is worked out while the table is being filled, and the loop afterwards only
 * reports the outcomes. A few optional fields are then checked again by themselves, where absent
 * and false have to be told apart.
 */
#include "Sports/Data/GroupItem.h"
#include "Sports/Data/HighlightItem.h"
#include "Sports/Data/RankContentItem.h"
#include "Sports/Data/RankItem.h"
#include "Sports/Data/RoundItem.h"
#include "Sports/Records/AnswerItem.h"
#include "Sports/Records/BannerItem.h"
#include "Sports/Records/League.h"
#include "Sports/Records/LiveItem.h"
#include "Sports/Records/MatchTabbar.h"
#include "Sports/Records/Team.h"

#include <gtest/gtest.h>

// Each record as the screens find it before anything fills it in: which
// fields are present and with what value.
TEST(FootballRecordDefaultsTest, EveryRecordStartsWithItsDefaults)
{
    // Only the finished bool is kept, so a failure cannot print the actual values. The text in
    // field therefore has to name the record and what was expected of it.
    struct Row {
        const char* field;
        bool holds;
    };
    // The braced values are matched by position, so adding or moving a field in a record means
    // revisiting its row.
    const std::vector<Row> rows {
        { "RankItem.rankNumber 20, texts empty", RankItem().rankNumber == 20 && RankItem().rankFA.empty() && RankItem().rankP.empty() },
        { "RoundItem regular, no lists",
            RoundItem().templateType == TemplateType::regular && RoundItem().name.empty() && !RoundItem().rankItems
                && !RoundItem().matchItems && !RoundItem().rankContentItem },
        { "RankContentItem empty", RankContentItem().name.empty() && !RankContentItem().mathItems && !RankContentItem().groupItems },
        { "GroupItem empty", GroupItem() == GroupItem { "", std::nullopt } },
        { "HighlightItem absent, scores 0",
            HighlightItem() == HighlightItem { std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0 } },
        { "LiveItem absent, 0, no play icon",
            LiveItem() == LiveItem { std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, false } },
        { "BannerItem news, optional texts absent",
            BannerItem() == BannerItem { std::nullopt, "news", std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt } },
        { "MatchTabbar all absent", MatchTabbar() == MatchTabbar { std::nullopt, std::nullopt, std::nullopt } },
        { "AnswerItem id 1, priority 1", AnswerItem() == AnswerItem { "1", "", 1, false, false } },
        { "League id empty, no priority, selection false",
            League() == League { "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false } },
        { "Team ids empty, league priority 3, selection false",
            Team() == Team { "", "", std::nullopt, std::nullopt, 0, 3, std::nullopt, std::nullopt, std::nullopt, false } },
    };
    // EXPECT carries on after a failure, so one run lists every record whose defaults differ.
    for (const auto& row : rows)
        EXPECT_TRUE(row.holds) << row.field;

    // Present and false, not absent, so a selection cell can toggle it.
    EXPECT_EQ(League().isSelected, std::optional<bool>(false));
    // Comparing with a filled optional matters: an absent value is not equal to false, whereas a
    // plain truth test would accept both.
    EXPECT_EQ(Team().isSelected, std::optional<bool>(false));
    // A new League has no priority, while a new Team starts with league priority 3.
    EXPECT_FALSE(League().leaguePriority.has_value());
}
