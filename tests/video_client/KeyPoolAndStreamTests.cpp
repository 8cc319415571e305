// The API key pool (draw, drop, refill, never shown) and the stream choice.
#include "Core/CMSConfig.h"
#include "Video/YoutubeUtils.h"
#include "kit/base/AppPaths.h"
#include "kit/base/Bundle.h"
#include "kit/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>

namespace {

PlaylistItem keyItem(const std::string& key)
{
    PlaylistItem item;
    item.key = key;
    item.priority = 1;
    return item;
}

std::vector<std::string> pool()
{
    std::vector<std::string> keys;
    for (const auto& item : CMSConfig::settings().youtubeAPIKeys.value_or(PlaylistItems()))
        keys.push_back(item.key);
    return keys;
}

class KeyPoolTest : public kit::testing::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        savedRoot = kit::Bundle::main().root();
        bundleRoot = home / "Bundle";
        std::filesystem::create_directories(bundleRoot / "Branding");
        kit::Bundle::setMainRoot(bundleRoot);
    }
    void TearDown() override
    {
        kit::Bundle::setMainRoot(savedRoot);
        AppTest::TearDown();
    }
    void setPool(std::vector<std::string> keys)
    {
        PlaylistItems items;
        for (auto& key : keys)
            items.push_back(keyItem(key));
        CMSConfig::settings().youtubeAPIKeys = items;
    }
    void writeFallback(const std::string& json)
    {
        ASSERT_TRUE(kit::writeFileAtomically(bundleRoot / "Branding" / "sections.json", json));
    }

    std::filesystem::path savedRoot, bundleRoot;
};

TEST_F(KeyPoolTest, DrawsFromThePoolThenTheSettingsKeyAndNoBuiltInKey)
{
    EXPECT_EQ(YoutubeUtils::apiKey(), "") << "nothing is compiled in";
    CMSConfig::settings().youtubeAPI.key = "SETTING";
    EXPECT_EQ(YoutubeUtils::apiKey(), "SETTING");

    setPool({ "A", "B", "C" });
    std::set<std::string> drawn;
    for (int i = 0; i < 300; ++i)
        drawn.insert(YoutubeUtils::apiKey());
    EXPECT_EQ(drawn, (std::set<std::string> { "A", "B", "C" }));

    setPool({ "" });
    EXPECT_EQ(YoutubeUtils::apiKey(), "SETTING") << "an empty entry falls through to the setting";
    CMSConfig::settings().youtubeAPI.key = "";
    EXPECT_EQ(YoutubeUtils::apiKey(), "");
}

TEST_F(KeyPoolTest, DropsEveryEntryOfARefusedKeyAndRefillsFromTheBundle)
{
    setPool({ "A", "X", "X", "B" });
    YoutubeUtils::removeFailedKey("X");
    EXPECT_EQ(pool(), (std::vector<std::string> { "A", "B" }));
    YoutubeUtils::removeFailedKey("unknown");
    EXPECT_EQ(pool(), (std::vector<std::string> { "A", "B" }));

    setPool({ "X" });
    YoutubeUtils::removeFailedKey("X");
    EXPECT_EQ(pool(), std::vector<std::string> { "X" }) << "no fallback list: the last key stays";

    writeFallback(R"({"youtubeAPIKeys": [{"key": "F1", "priority": 1}, {"key": "F2", "priority": 2}]})");
    YoutubeUtils::removeFailedKey("X");
    EXPECT_EQ(pool(), (std::vector<std::string> { "F1", "F2" }));

    writeFallback(R"({"youtubeAPIKeys": []})");
    setPool({ "X" });
    YoutubeUtils::removeFailedKey("X");
    ASSERT_TRUE(CMSConfig::settings().youtubeAPIKeys);
    EXPECT_TRUE(pool().empty()) << "an empty fallback list replaces the pool";

    CMSConfig::settings().youtubeAPIKeys.reset();
    YoutubeUtils::removeFailedKey("X");
    EXPECT_FALSE(CMSConfig::settings().youtubeAPIKeys);
}

TEST_F(KeyPoolTest, KeysAreNeverShown)
{
    const std::string key = "AIzaSyFAKEFAKEFAKEFAKEFAKEFAKEFAKE12345";
    auto fingerprint = YoutubeUtils::keyFingerprint(key);
    EXPECT_EQ(fingerprint.find(key.substr(0, 6)), std::string::npos);
    EXPECT_EQ(fingerprint.size(), 12u);
    EXPECT_NE(fingerprint, YoutubeUtils::keyFingerprint(key + "x"));
    EXPECT_EQ(fingerprint, YoutubeUtils::keyFingerprint(key));

    EXPECT_EQ(YoutubeUtils::redactedURL("https://api/v3/videos?id=a&key=" + key + "&part=snippet"),
        "https://api/v3/videos?id=a&key=…&part=snippet");
    EXPECT_EQ(YoutubeUtils::redactedURL("https://api/v3/search?key=" + key), "https://api/v3/search?key=…");
    EXPECT_EQ(YoutubeUtils::redactedURL("https://api/v3/search?monkey=1&q=key%3D"), "https://api/v3/search?monkey=1&q=key%3D");
}

TEST(StreamChoice, PictureAndAudioTable)
{
    struct Row {
        const char* what;
        std::map<std::string, std::string> streams;
        std::string picture;
        std::optional<std::string> audio;
    };
    const Row rows[] = {
        { "18 before 22", { { "22", "https://hd" }, { "18", "https://sd" } }, "https://sd", std::nullopt },
        { "22 before 36", { { "22", "https://hd" }, { "36", "https://small" } }, "https://hd", std::nullopt },
        { "live before 36", { { "hls", "https://live.m3u8" }, { "36", "https://small" } }, "https://live.m3u8",
            std::nullopt },
        { "only audio", { { "140", "https://audio" } }, "", "https://audio" },
        { "no http(s) address is chosen", { { "18", "file:///etc/passwd" }, { "22", "https://hd" }, { "140", "ftp://a" } },
            "https://hd", std::nullopt },
        { "empty map", {}, "", std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        kit::VideoStreams video;
        video.streamURLs = row.streams;
        int calls = 0;
        YoutubeUtils::chooseStreamURL(video, std::nullopt, [&](std::string url) {
            ++calls;
            EXPECT_EQ(url, row.picture);
        });
        YoutubeUtils::chooseAudioStreamURL(video, std::nullopt, [&](std::optional<std::string> url) {
            ++calls;
            EXPECT_EQ(url, row.audio);
        });
        EXPECT_EQ(calls, 2);
    }
    int calls = 0;
    YoutubeUtils::chooseStreamURL(std::nullopt, std::nullopt, [&](std::string url) {
        ++calls;
        EXPECT_EQ(url, "");
    });
    YoutubeUtils::chooseAudioStreamURL(std::nullopt, std::nullopt, [&](std::optional<std::string> url) {
        ++calls;
        EXPECT_EQ(url, std::nullopt);
    });
    EXPECT_EQ(calls, 2);
}

} // namespace
