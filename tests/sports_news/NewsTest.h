// Test support for the news screens: a UI world with fresh settings, the
// news screens registered, the shell's calls recorded, and a local database
// filled from a JSON tree.
#pragma once

#include "Core/NewsItem.h"
#include "Core/PlaylistItem.h"
#include "kit/base/Json.h"
#include "kit/testing/ui/UITest.h"

#include <string>
#include <utility>
#include <vector>

PlaylistItem makeSection(const std::string& title, const std::string& key, const std::string& type,
    std::optional<std::string> note = std::nullopt, long long priority = 1);
// A database article record with that id and title.
kit::Json databaseArticle(const std::string& id, const std::string& title);
// `count` records "a01".."aNN" titled "Article 1".."Article N".
kit::Json databaseArticles(int count);
NewsItem makeArticle(const std::string& title, std::optional<std::string> thumbnail = std::nullopt);

class NewsTest : public kit::testing::UITest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The local database backend over this tree; writes go to writableCopy().
    void useDatabase(const kit::Json& tree);
    std::filesystem::path writableCopy() const { return home / "database.json"; }
    // Whether the loading overlay's cover is on screen.
    static bool overlayShown();

    std::vector<std::pair<std::string, std::string>> trackedScreens;
    int interstitialGateCalls = 0;
};
