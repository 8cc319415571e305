// The cosine that FFmpeg's encoders bind to in a program with kit_media is
// kit's, which remembers its last answers, and it answers exactly as the C
// library's does, asked once or again, so the sound an export encodes is
// the same bit for bit.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

using Cosine = double (*)(double);

// What a library opened now would call: the first cos in the program's scope.
Cosine processCosine() { return reinterpret_cast<Cosine>(dlsym(RTLD_DEFAULT, "cos")); }

Cosine libraryCosine()
{
    static void* const library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Cosine>(dlsym(library, "cos")) : nullptr;
}

TEST(Cosine, TheEncodersBindToKitsCosine)
{
    ASSERT_NE(libraryCosine(), nullptr);
    ASSERT_NE(processCosine(), nullptr);
    EXPECT_NE(processCosine(), libraryCosine());
}

// The arguments the encoder's windows ask for, many more than the table
// holds, each asked several times over and from two threads at once, with
// arguments a bit apart (which share a slot's neighbourhood) and the odd ones:
// signs, zeros, the smallest and largest, infinities and NaN.
TEST(Cosine, EveryArgumentHasTheLibrarysCosineBitForBitAskedOnceOrAgain)
{
    const Cosine ours = processCosine(), theirs = libraryCosine();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    std::vector<double> values;
    for (int n = 8; n <= 2048; n = n * 3 / 2)
        for (int i = 0; i <= n / 2; ++i)
            values.push_back((2 * M_PI * i) / (n - 1));
    for (double x = -40; x < 40; x += 0.37)
        values.push_back(x);
    const double odd[] = {0.0, -0.0, 1.0, -1.0, M_PI, -M_PI, 1e-300, -1e-300, 1e22, 1e300, -1e300,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::bit_cast<double>(0x7ff8'0000'0000'0001ULL)};
    values.insert(values.end(), std::begin(odd), std::end(odd));
    for (size_t i = 0, count = values.size(); i < count; ++i)
        values.push_back(std::nextafter(values[i], 10.0));

    auto differing = [&] {
        int count = 0;
        for (int round = 0; round < 3; ++round)
            for (double value : values) {
                const uint64_t got = std::bit_cast<uint64_t>(ours(value)), wanted = std::bit_cast<uint64_t>(theirs(value));
                if (got != wanted && !(std::isnan(ours(value)) && std::isnan(theirs(value))))
                    ++count;
            }
        return count;
    };
    int other = 0;
    std::thread beside([&] { other = differing(); });
    EXPECT_EQ(differing(), 0) << "of " << values.size() << " arguments";
    beside.join();
    EXPECT_EQ(other, 0) << "on a second thread";
}

} // namespace
