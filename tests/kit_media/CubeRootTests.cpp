// The cube root that FFmpeg's encoders bind to in a program with kit_media
// is kit's quicker one, and it answers exactly as the C library's does, so
// the sound an export encodes is the same bit for bit.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using CubeRoot = float (*)(float);

// What a library opened now would call: the first cbrtf in the program's scope.
CubeRoot processCubeRoot() { return reinterpret_cast<CubeRoot>(dlsym(RTLD_DEFAULT, "cbrtf")); }

CubeRoot libraryCubeRoot()
{
    static void* const library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<CubeRoot>(dlsym(library, "cbrtf")) : nullptr;
}

TEST(CubeRoot, TheEncodersBindToKitsCubeRoot)
{
    ASSERT_NE(libraryCubeRoot(), nullptr);
    ASSERT_NE(processCubeRoot(), nullptr);
    EXPECT_NE(processCubeRoot(), libraryCubeRoot());
}

TEST(CubeRoot, EveryValueHasTheLibrarysRootBitForBit)
{
    const CubeRoot ours = processCubeRoot(), theirs = libraryCubeRoot();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    // Every whole number the encoder asks for and a few past them, then the
    // rest: signs, fractions, the smallest and largest, infinities and NaN.
    std::vector<float> values;
    for (int i = 0; i <= 8400; ++i)
        values.push_back(static_cast<float>(i));
    const float others[] = {-0.0f, -1.0f, -8.0f, -27.0f, -8191.0f, 0.5f, 2.5f, 26.999998f, 8190.5f, 8191.999f,
        16777216.0f, 1e-3f, 1e30f, -1e-30f, std::numeric_limits<float>::denorm_min(), 1e-40f,
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    values.insert(values.end(), std::begin(others), std::end(others));
    // And a spread over every exponent and mantissa.
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 999'983)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    int differing = 0;
    for (float value : values) {
        const uint32_t got = std::bit_cast<uint32_t>(ours(value)), wanted = std::bit_cast<uint32_t>(theirs(value));
        if (got != wanted && ++differing <= 5)
            ADD_FAILURE() << "cbrtf(" << value << " = 0x" << std::hex << std::bit_cast<uint32_t>(value) << ") gives 0x" << got
                          << ", the library 0x" << wanted;
    }
    EXPECT_EQ(differing, 0) << "of " << values.size() << " values";
}

} // namespace
