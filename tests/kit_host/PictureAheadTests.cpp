#include "kit/host/PictureAhead.h"

#include "kit/image/Image.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

using kit::PictureAhead;

// How many of the picture's pages are in memory now: the ones the first
// frame would otherwise fault in (and have the kernel clear) itself.
size_t residentPages(const kit::Image& picture)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(picture.data()) & ~(page - 1);
    const auto end = reinterpret_cast<uintptr_t>(picture.data()) + size_t(picture.stride()) * picture.pixelHeight();
    std::vector<unsigned char> in((end - begin + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0)
        return 0;
    size_t count = 0;
    for (unsigned char flag : in)
        count += flag & 1;
    return count;
}

bool allClear(const kit::Image& picture)
{
    const size_t bytes = size_t(picture.stride()) * picture.pixelHeight();
    for (size_t i = 0; i < bytes; ++i)
        if (picture.data()[i] != 0)
            return false;
    return true;
}

// The first frame of the prepared size gets the picture with every page
// already in and every pixel transparent, as a new picture would be, and
// only once; at each screen size (a huge page's worth or more, a small one).
TEST(PictureAhead, TheFirstFrameOfItsSizeGetsItWithItsPagesInOnce)
{
    struct Case {
        const char* name;
        int width, height;
        double scale;
    } cases[] = {
        { "phone", 750, 1334, 2 },
        { "pad", 1536, 2048, 2 },
        { "small", 300, 200, 1 },
    };
    for (auto& c : cases) {
        PictureAhead ahead;
        ahead.prepare(c.width, c.height, c.scale);
        auto picture = ahead.take(c.width, c.height, c.scale);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->pixelWidth(), c.width) << c.name;
        EXPECT_EQ(picture->pixelHeight(), c.height) << c.name;
        EXPECT_EQ(picture->scale(), c.scale) << c.name;
        const size_t pages = (size_t(picture->stride()) * c.height + sysconf(_SC_PAGESIZE) - 1) / sysconf(_SC_PAGESIZE);
        EXPECT_GE(residentPages(*picture), pages) << c.name << ": its pages are in before the frame draws";
        EXPECT_TRUE(allClear(*picture)) << c.name;
        EXPECT_FALSE(ahead.take(c.width, c.height, c.scale)) << c.name << ": the next frame makes its own";
    }
}

// A frame that asks while the host thread is still bringing pages in
// brings in the parts not yet begun itself (here the host thread stops
// after some, as if still busy with one) and gets the picture whole and
// clear, with nothing left to wait for; at every point of the making.
TEST(PictureAhead, AFrameThatAsksBetweenPartsBringsTheRestInItself)
{
    struct Case {
        const char* name;
        int width, height;
        int partsBefore;
    } cases[] = {
        { "pad, none in yet", 1536, 2048, 0 },
        { "pad, one in", 1536, 2048, 1 },
        { "pad, all but one in", 1536, 2048, 5 },
        { "notch, its last part in small pages", 1125, 2436, 3 },
        { "small, none in yet", 300, 200, 0 },
    };
    for (auto& c : cases) {
        PictureAhead ahead;
        ASSERT_TRUE(ahead.begin(c.width, c.height, 2)) << c.name;
        EXPECT_FALSE(ahead.begin(c.width, c.height, 2)) << c.name << ": one at a time";
        for (int part = 0; part < c.partsBefore; ++part)
            ASSERT_TRUE(ahead.bringInPart()) << c.name;
        auto picture = ahead.take(c.width, c.height, 2);
        ASSERT_TRUE(picture) << c.name;
        const size_t pages = (size_t(picture->stride()) * c.height + sysconf(_SC_PAGESIZE) - 1) / sysconf(_SC_PAGESIZE);
        EXPECT_GE(residentPages(*picture), pages) << c.name << ": its pages are in before the frame draws";
        EXPECT_TRUE(allClear(*picture)) << c.name;
        EXPECT_FALSE(ahead.bringInPart()) << c.name << ": nothing is left for the host thread";
        EXPECT_FALSE(ahead.take(c.width, c.height, 2)) << c.name << ": the next frame makes its own";
    }
}

// A frame of another size (a window's, at the display's scale) gets none,
// and nothing is made after a frame has asked: no screen-sized picture is
// held for a frame that never comes.
TEST(PictureAhead, AnotherSizeOrALatePreparationGetsNothing)
{
    struct Case {
        const char* name;
        bool prepareFirst;
        int askedWidth, askedHeight;
        double askedScale;
    } cases[] = {
        { "narrower", true, 748, 1334, 2 },
        { "shorter", true, 750, 1300, 2 },
        { "another scale", true, 750, 1334, 1 },
        { "prepared after the frame asked", false, 750, 1334, 2 },
    };
    for (auto& c : cases) {
        PictureAhead ahead;
        if (c.prepareFirst)
            ahead.prepare(750, 1334, 2);
        EXPECT_FALSE(ahead.take(c.askedWidth, c.askedHeight, c.askedScale)) << c.name;
        if (!c.prepareFirst)
            ahead.prepare(750, 1334, 2);
        EXPECT_FALSE(ahead.take(750, 1334, 2)) << c.name << ": nothing is left or made";
    }
}

} // namespace
