// The warm-up loads FFmpeg on a thread of its own, on two cores or more,
// and says so once, on the main thread; on one core it leaves the loading
// to the first use. The media made after it is as before.
#include "HeldCores.h"
#include "MediaFixtures.h"

#include "kit/base/Queue.h"
#include "kit/media/MediaWarmUp.h"
#include "kit/media/detail/FFmpeg.h"
#include "kit/testing/TestEnvironment.h"

using namespace kit;

class MediaWarmUpTest : public kit::testing::AppTest {};

TEST_F(MediaWarmUpTest, LoadsTheLibrariesInTheBackgroundOnTwoCoresAndSaysSoOnceOnTheMainThread)
{
    if (kit::testing::HeldCores::allowed() < 2)
        GTEST_SKIP() << "needs two cores";
    ASSERT_FALSE(media_detail::ffmpegLoaded()) << "loaded before any media was used";
    // One core first: once loaded, the libraries stay.
    struct Row {
        int cores;
        bool loads;
    };
    for (const Row& row : {Row {1, false}, Row {2, true}}) {
        SCOPED_TRACE(std::to_string(row.cores) + " core(s)");
        kit::testing::HeldCores held(row.cores);
        ASSERT_TRUE(held.held());
        int calls = 0;
        bool onMain = false;
        warmUpMedia([&] {
            ++calls;
            onMain = isMainThread();
        });
        // The answer waits for the main queue, whatever the background has done.
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(runUntilDone([&] { return calls > 0; }));
        EXPECT_EQ(media_detail::ffmpegLoaded(), row.loads);
        EXPECT_TRUE(onMain);
        // A second warm-up answers too; the first answers no more.
        int secondCalls = 0;
        warmUpMedia([&] { ++secondCalls; });
        ASSERT_TRUE(runUntilDone([&] { return secondCalls > 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(secondCalls, 1);
    }

    int rate = 0, channels = 0;
    const std::vector<float> tone = kit::testing::decodeAll(kit::testing::makeTone("tone.m4a", 0.5), &rate, &channels);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(tone.size(), static_cast<size_t>(44100 / 2) * static_cast<size_t>(channels));
}
