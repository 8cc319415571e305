// The generated media and the endless radio streams.
#include "SampleFixture.h"

#include <sstream>

#include "Radio/RadioModel.h"
#include "Sounds/NetworkManager.h"
#include "Sounds/SoundModel.h"
#include "kit/base/AppPaths.h"
#include "kit/image/ImageIO.h"
#include "kit/media/AudioFile.h"
#include "kit/media/MediaAccess.h"

#include <httplib.h>

#include <set>

namespace {

class MediaStreamTest : public SampleFixture {
protected:
    // The status stays 0 when no response arrives, so a check against 200 also catches a failed
    // connection.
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
        // The result of Get is dropped on purpose: stopping a transfer from the receiver makes
        // httplib report a cancelled request even when the stream was good. Status and headers are
        // therefore copied out as soon as the response starts.
        client.Get(
            path, headers,
            [&](const httplib::Response& response) {
                result.status = response.status;
                result.headers = response.headers;
                return true;
            },
            [&](const char* data, size_t length) {
                result.body.append(data, length);
                // Returning false ends the transfer, without which an endless station would never
                // let Get return. Chunks are appended whole, so the body can be longer than asked
                // for; it is shorter when the stream ends early, which is why callers check its
                // size.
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
    // In a WAV file the four bytes after "RIFF" hold the length of what follows. An endless stream
    // has none to give, so all four are 0xff.
    EXPECT_EQ(plain.body.substr(4, 4), std::string(4, '\xff')) << "the length is open";
    EXPECT_FALSE(plain.headers.count("icy-metaint"));

    // Three intervals are enough for the whole first title block. Audio fills bytes 0 to 8191, the
    // length byte is at 8192 and the text starts at 8193; the longest block is 255 * 16 = 4080
    // bytes, which ends well before 24576.
    auto titled = head("/media/radio/talk", 3 * interval, { { "Icy-MetaData", "1" } });
    ASSERT_EQ(titled.headers.count("icy-metaint"), 1u);
    EXPECT_EQ(titled.headers.find("icy-metaint")->second, std::to_string(interval));
    ASSERT_GT(titled.body.size(), interval + 1);
    // The length byte counts units of 16 bytes, so a 3 means 48 bytes of text. The cast matters
    // where char is signed: a byte of 128 or more would otherwise turn into a huge size.
    const size_t blockLength = static_cast<unsigned char>(titled.body[interval]) * 16;
    ASSERT_GT(blockLength, 0u);
    const auto title = titled.body.substr(interval + 1, blockLength);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The rest of the block, with the closing quote and the padding, is left open.
    EXPECT_EQ(title.rfind("StreamTitle='Football Talk 24", 0), 0u) << title;

    // Without the question the same station sends audio only.
    auto untitled = head("/media/radio/talk", 2 * interval);
    // Two intervals reach past byte 8192, where the first title block would sit if the server sent
    // one unasked.
    EXPECT_EQ(untitled.body.find("StreamTitle"), std::string::npos);
}

TEST_F(MediaStreamTest, TheLivePlaylistIsNeverEndedAndOnlyTheLiveVideoHasOne)
{
    httplib::Client client("127.0.0.1", service->port());
    auto live = client.Get("/media/live/kmLiveStudi.m3u8");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->status, 200);
    EXPECT_EQ(live->body.rfind("#EXTM3U\n", 0), 0u);
    EXPECT_NE(live->body.find("#EXT-X-MEDIA-SEQUENCE:"), std::string::npos);
    // A player takes the end marker as the sign that no more segments will come, so its absence is
    // what keeps a live playlist being read again.
    EXPECT_EQ(live->body.find("#EXT-X-ENDLIST"), std::string::npos);
    // Its segments are MPEG-TS (packets of 188 bytes, each opening with 0x47)
    // made on request.
    std::vector<std::string> segments;
    std::istringstream lines(live->body);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            segments.push_back(line);
    ASSERT_EQ(segments.size(), 3u);
    // The first and last segments of the live list are fetched, together with the on-demand file,
    // so that all three go through the same packet checks. The playlist lines are handed to Get
    // unchanged and so have to be paths from the server's root.
    for (const auto& path : { segments[0], segments[2], std::string("/media/hls/studio.ts") }) {
        auto segment = client.Get(path);
        ASSERT_TRUE(segment) << path;
        EXPECT_EQ(segment->status, 200) << path;
        EXPECT_EQ(segment->get_header_value("Content-Type"), "video/mp2t");
        // Two full packets are required before byte 188, the start of the second packet, is read
        // below.
        ASSERT_GE(segment->body.size(), 2 * 188u) << path;
        EXPECT_EQ(segment->body.size() % 188, 0u);
        EXPECT_EQ(segment->body[0], '\x47');
        EXPECT_EQ(segment->body[188], '\x47');
    }
    auto noSegments = client.Get("/media/live/kmSample001/0.ts");
    ASSERT_TRUE(noSegments);
    EXPECT_EQ(noSegments->status, 404) << "only the live video has segments";
    auto ended = client.Get("/media/hls/studio.m3u8");
    ASSERT_TRUE(ended);
    EXPECT_NE(ended->body.find("#EXT-X-ENDLIST"), std::string::npos);
    auto notLive = client.Get("/media/live/kmSample001.m3u8");
    ASSERT_TRUE(notLive);
    EXPECT_EQ(notLive->status, 404);
}

TEST_F(MediaStreamTest, MediaAreMadeOnceAndRemadeForAnotherList)
{
    auto folder = home / "media";
    std::string error;
    ASSERT_TRUE(SampleMedia::ensure(folder, error)) << error;
    auto sound = folder / "sounds" / "goal.mp3";
    // The file time and the extra file show together that the second call does nothing: remaking
    // the sound would change its time, and clearing the folder would remove mine.txt.
    auto made = std::filesystem::last_write_time(sound);
    kit::writeFileAtomically(folder / "clips" / "mine.txt", "x");
    ASSERT_TRUE(SampleMedia::ensure(folder, error)) << error;
    EXPECT_EQ(std::filesystem::last_write_time(sound), made);
    EXPECT_TRUE(std::filesystem::exists(folder / "clips" / "mine.txt"));

    // The content of .version decides whether the media are kept. Once it differs, the folder is
    // rebuilt rather than topped up, so the extra file goes and each listed clip has to be there
    // again.
    kit::writeFileAtomically(folder / ".version", "an older list");
    ASSERT_TRUE(SampleMedia::ensure(folder, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "clips" / "mine.txt"));
    for (const auto& clip : SampleMedia::clips())
        EXPECT_TRUE(std::filesystem::exists(folder / "clips" / (clip.name + ".mp4"))) << clip.name;

    // A sound board's sound (MP3, as its name says) and a device sound decode to their notes' length.
    for (const auto& file : { folder / "sounds" / "horn.mp3", folder / "DeviceSounds" / "horn.wav" }) {
        auto audio = kit::AudioFile::openForReading(file.string());
        ASSERT_TRUE(audio) << file;
        // The length is in sample frames, so dividing by the rate gives seconds: 132300 frames at
        // 44100 Hz are 3.0. The tolerance leaves room for the padding an MP3 encoder adds.
        EXPECT_NEAR(double(audio->length()) / audio->processingFormat().sampleRate, 3.0, 0.1) << file;
    }
    auto mp3 = kit::AudioFile::openForReading((folder / "sounds" / "horn.mp3").string());
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->settings().codec, kit::AudioFileSettings::Codec::MP3);
    // A default-made directory iterator is the end iterator, so being unequal to it means that the
    // folder holds at least one entry. A missing folder throws and fails the test as well.
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "Photos") == std::filesystem::directory_iterator(), false);
}

TEST_F(MediaStreamTest, TheRunBundlesRadioAndSoundListsNameTheServicesMedia)
{
    // The switch to the run bundle comes before the lists are read, because the addresses gathered
    // below must point at this test's own service and port.
    useRunBundle();
    std::vector<std::string> urls;
    for (const auto& list : { RadioModel::ukChannelsJSON(), RadioModel::sportsChannelsJSON(), RadioModel::popMusicChannelsJSON() }) {
        ASSERT_FALSE(list.empty());
        for (const auto& record : list)
            urls.push_back(RadioModel::parseRadioItem(record).channelUrl);
    }
    auto news = RadioModel::getUKChannels(true, false, false, "news");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->size(), 2u);

    auto categories = SoundModel::loadCategories("soundcategory", "stadium");
    ASSERT_TRUE(categories);
    ASSERT_EQ(categories->size(), 2u);
    for (const auto& category : *categories) {
        // The board of a category tile reads the group of its section's file.
        EXPECT_EQ(category.type, "stadium") << category.key;
        auto group = SoundModel::loadSoundGroup("stadium", category.key);
        ASSERT_TRUE(group) << category.key;
        EXPECT_EQ(group->size(), 2u) << category.key;
        auto sounds = SoundModel::loadCategoryGroup("sounditems", category.key, category.key);
        ASSERT_TRUE(sounds) << category.key;
        EXPECT_EQ(sounds->size(), 2u) << category.key;
        for (const auto& sound : *sounds) {
            urls.push_back(sound.channelUrl);
            // A download keeps the sound's own name: no ".m4a.mp3".
            const auto name = NetworkManager::soundFileName(sound.channelUrl);
            // The expected name is what follows the last slash, so an address ending in
            // "/sounds/horn.mp3" has to give "horn.mp3".
            EXPECT_EQ(name, sound.channelUrl.substr(sound.channelUrl.rfind('/') + 1)) << sound.channelUrl;
            EXPECT_TRUE(name.ends_with(".mp3")) << name;
        }
    }
    auto music = SoundModel::loadSoundList("soundsmusic");
    ASSERT_TRUE(music);
    for (const auto& sound : *music)
        urls.push_back(sound.channelUrl);

    // This floor keeps the loop below from passing on nearly empty lists. The sound boards give
    // four addresses, two categories of two sounds; the radio and music lists supply the others.
    ASSERT_GE(urls.size(), 14u);
    for (const auto& url : urls) {
        ASSERT_EQ(url.rfind(service->baseURL() + "/media/", 0), 0u) << url;
        // The client already has the host and port, so the base is cut off and only the path is
        // sent. Reading just the first kilobyte lets stations that never end and ordinary sound
        // files share one check.
        auto got = head(url.substr(service->baseURL().size()), 1024);
        EXPECT_EQ(got.status, 200) << url;
        EXPECT_GE(got.body.size(), 1024u) << url;
    }
}

// Every team of the world has a crest of its own: served as a picture with
// its colour and letters, not the bundle's empty circle.
TEST_F(MediaStreamTest, EveryTeamHasACrestOfItsOwn)
{
    std::string error;
    auto world = SampleWorld::load(resources / "SampleData", error);
    ASSERT_TRUE(world) << error;
    const auto teams = world->teams();
    ASSERT_GE(teams.size(), 20u);
    httplib::Client client("127.0.0.1", service->port());
    std::set<uint32_t> colours;
    for (const auto& team : teams) {
        auto got = client.Get("/images/crest/" + team.id + ".png");
        ASSERT_TRUE(got) << team.id;
        ASSERT_EQ(got->status, 200) << team.name;
        auto picture = kit::decodeImage(got->body);
        ASSERT_TRUE(picture) << team.name;
        // The shield's fill, left of its letters.
        const uint32_t fill = picture->pixel(20, 70);
        // The top byte of a pixel is its opacity, and 0xff is fully opaque.
        EXPECT_EQ(fill >> 24, 0xffu) << team.name << ": the shield is filled";
        colours.insert(fill);
    }
    // The set drops repeated colours, so its size is the number of different fills. Teams may
    // share one: twenty teams need at least ten colours.
    EXPECT_GE(colours.size(), teams.size() / 2) << "the teams are told apart by colour";
    // The stored match list names each team's own crest.
    auto list = world->matchList(service->renderer());
    const auto& first = list["list"][0];
    // A missing member reads as an empty string, so a match without a logo fails the comparison
    // instead of throwing.
    EXPECT_EQ(first.value("team_A_logo", ""), service->baseURL() + "/images/crest/" + first.value("team_A_id", "") + ".png");
}

} // namespace
