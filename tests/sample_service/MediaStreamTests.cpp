// The generated media and the endless radio streams.
#include "SampleFixture.h"

#include "kit/base/AppPaths.h"
#include "kit/media/AudioFile.h"
#include "kit/media/MediaAccess.h"

#include <httplib.h>

namespace {

class MediaStreamTest : public SampleFixture {
protected:
    struct Head {
        int status = 0;
        httplib::Headers headers;
        std::string body;
    };

    // The first `bytes` of a stream that never ends.
    Head head(const std::string& path, size_t bytes, httplib::Headers headers = {})
    {
        httplib::Client client("127.0.0.1", service->port());
        Head result;
        client.Get(
            path, headers,
            [&](const httplib::Response& response) {
                result.status = response.status;
                result.headers = response.headers;
                return true;
            },
            [&](const char* data, size_t length) {
                result.body.append(data, length);
                return result.body.size() < bytes;
            });
        return result;
    }
};

TEST_F(MediaStreamTest, AStationIsEndlessWavAndTheTalkStationSendsTitlesToWhoAsks)
{
    constexpr size_t interval = 8192;
    auto plain = head("/media/radio/terrace", 5 * interval);
    EXPECT_EQ(plain.status, 200);
    ASSERT_GE(plain.body.size(), 5 * interval);
    EXPECT_EQ(plain.body.substr(0, 4), "RIFF");
    EXPECT_EQ(plain.body.substr(4, 4), std::string(4, '\xff')) << "the length is open";
    EXPECT_FALSE(plain.headers.count("icy-metaint"));

    auto titled = head("/media/radio/talk", 3 * interval, { { "Icy-MetaData", "1" } });
    ASSERT_EQ(titled.headers.count("icy-metaint"), 1u);
    EXPECT_EQ(titled.headers.find("icy-metaint")->second, std::to_string(interval));
    ASSERT_GT(titled.body.size(), interval + 1);
    const size_t blockLength = static_cast<unsigned char>(titled.body[interval]) * 16;
    ASSERT_GT(blockLength, 0u);
    const auto title = titled.body.substr(interval + 1, blockLength);
    EXPECT_EQ(title.rfind("StreamTitle='Football Talk 24", 0), 0u) << title;

    // Without the question the same station sends audio only.
    auto untitled = head("/media/radio/talk", 2 * interval);
    EXPECT_EQ(untitled.body.find("StreamTitle"), std::string::npos);
}

TEST_F(MediaStreamTest, MediaAreMadeOnceAndRemadeForAnotherList)
{
    auto folder = home / "media";
    std::string error;
    ASSERT_TRUE(SampleMedia::ensure(folder, error)) << error;
    auto sound = folder / "sounds" / "goal.m4a";
    auto made = std::filesystem::last_write_time(sound);
    kit::writeFileAtomically(folder / "clips" / "mine.txt", "x");
    ASSERT_TRUE(SampleMedia::ensure(folder, error)) << error;
    EXPECT_EQ(std::filesystem::last_write_time(sound), made);
    EXPECT_TRUE(std::filesystem::exists(folder / "clips" / "mine.txt"));

    kit::writeFileAtomically(folder / ".version", "an older list");
    ASSERT_TRUE(SampleMedia::ensure(folder, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "clips" / "mine.txt"));
    for (const auto& clip : SampleMedia::clips())
        EXPECT_TRUE(std::filesystem::exists(folder / "clips" / (clip.name + ".mp4"))) << clip.name;

    // A sound board clip and a device sound decode to their notes' length.
    for (const auto& file : { folder / "sounds" / "horn.m4a", folder / "DeviceSounds" / "horn.wav" }) {
        auto audio = kit::AudioFile::openForReading(file.string());
        ASSERT_TRUE(audio) << file;
        EXPECT_NEAR(double(audio->length()) / audio->processingFormat().sampleRate, 1.0, 0.06) << file;
    }
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "Photos") == std::filesystem::directory_iterator(), false);
}

} // namespace
