/*
 * Checks that heap space prepared ahead of time is marked for huge pages and that later blocks
 * from malloc land in it. The main case prepares 16 MiB, allocates a 4 MiB block and looks up an
 * address inside it in /proc/self/smaps, where the mapping's name and flags give the answer. That
 * answer only means something with glibc's own allocator, so the case is skipped under
 * AddressSanitizer.
 */
#include "kit/base/HugeHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <malloc.h>

namespace {

constexpr std::size_t mebibyte = std::size_t(1) << 20;

// The mapping holding the address, as /proc/self/smaps tells it: its name
// ("[heap]" for glibc's heap) and its flags ("hg" when huge pages are asked for).
struct Mapping {
    std::string name;
    std::string flags;
};

Mapping mappingOf(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    Mapping found;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        // A header such as "7f00-7f20 rw-p 00000000 08:01 42" has its first space before its first
        // colon, while a detail line such as "VmFlags: rd wr" has the colon first. The hex range
        // is then parsed to make sure.
        if (line.find(':') > line.find(' ') && fields >> std::hex >> from >> dash >> to && dash == '-') {
            // The next header ends the details of the mapping that was found.
            if (inside)
                break;
            inside = from <= at && at < to;
            if (inside) {
                std::string permissions, offset, device, inode;
                fields >> permissions >> offset >> device >> inode;
                // What remains after the padding is the name, spaces included; an anonymous
                // mapping leaves it empty.
                std::getline(fields >> std::ws, found.name);
            }
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            // Dropping the eight characters of "VmFlags:" keeps the space before the first flag,
            // so a search for " hg" finds it in any position.
            found.flags = line.substr(8);
        }
    }
    return found;
}

bool glibcHeap()
{
#if defined(__SANITIZE_ADDRESS__)
    return false; // the sanitizer's allocator has no heap of glibc's
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

} // namespace

TEST(HugeHeap, TheHeapsNextMegabytesAskForHugePagesAndNothingIsKept)
{
    if (!glibcHeap())
        GTEST_SKIP() << "not glibc's allocator";
    const std::size_t heldBefore = mallinfo2().uordblks;
    ASSERT_TRUE(kit::startHeapOnHugePages(16 * mebibyte));
    EXPECT_LT(mallinfo2().uordblks, heldBefore + 64 * 1024) << "a block of the set-up is still allocated";

    // The launch's next blocks, large ones included, come from the span.
    void* picture = std::malloc(4 * mebibyte);
    ASSERT_TRUE(picture);
    // The middle of the block is looked up, well away from either edge.
    const Mapping mapping = mappingOf(static_cast<char*>(picture) + 2 * mebibyte);
    std::free(picture);
    EXPECT_EQ(mapping.name, "[heap]") << "a 4 MiB block is still mapped on its own";
    EXPECT_NE(mapping.flags.find(" hg"), std::string::npos) << "flags:" << mapping.flags;
}

TEST(HugeHeap, SizesOutsideWhatGlibcKeepsAreRefused)
{
    // 16 MiB is accepted in the case above, while 3 MiB and 32 MiB on either side of it are
    // refused.
    for (std::size_t bytes : { std::size_t(0), 3 * mebibyte, 32 * mebibyte, 64 * mebibyte })
        EXPECT_FALSE(kit::startHeapOnHugePages(bytes)) << bytes;
}
