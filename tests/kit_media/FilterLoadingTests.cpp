// libavfilter is loaded by the first sound effect, not with the rest of
// FFmpeg: a file written and read back leaves it out of the process, and
// the first filter loads it and shapes the sound.
#include "MediaFixtures.h"

#include "kit/media/detail/FilterChain.h"
#include "kit/testing/TestEnvironment.h"

#include <fstream>
#include <string>

using namespace kit;

class FilterLoadingTest : public kit::testing::AppTest {};

namespace {

bool loaded(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + library) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(FilterLoadingTest, OnlyTheFirstEffectLoadsTheFilters)
{
    ASSERT_FALSE(loaded("libavfilter.so")) << "loaded before any media was used";
    int rate = 0, channels = 0;
    const std::vector<float> tone = kit::testing::decodeAll(kit::testing::makeTone("tone.m4a", 0.5), &rate, &channels);
    ASSERT_FALSE(tone.empty());
    EXPECT_TRUE(loaded("libavcodec.so"));
    EXPECT_FALSE(loaded("libavfilter.so"));

    MediaError error;
    auto chain = media_detail::FilterChain::make("volume=0.5", rate, channels, error);
    ASSERT_TRUE(chain) << error.description();
    EXPECT_TRUE(loaded("libavfilter.so"));
    const int frames = static_cast<int>(tone.size()) / channels;
    ASSERT_TRUE(chain->push(tone.data(), frames));
    ASSERT_TRUE(chain->push(nullptr, 0));
    std::vector<float> quieter(tone.size());
    int taken = 0;
    while (int count = chain->pull(quieter.data() + static_cast<size_t>(taken) * channels, frames - taken))
        taken += count;
    ASSERT_EQ(taken, frames);
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_FLOAT_EQ(quieter[i], tone[i] * 0.5f) << "sample " << i;
}
