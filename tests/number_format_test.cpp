// Number formatting against the C library: "%f" of floats widened to double, and of the
// doubles the writer computes (1 - v), over millions of values, ties, extremes and specials.
#include "export/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string ours(double value)
{
    char buffer[kMaxFixed6Chars];
    char* end = formatFixed6(value, buffer);
    return std::string(buffer, end);
}

// The C library's "%f", with a NaN's sign shown as glibc shows it ("-nan"): the OBJ files carry
// glibc's text on every platform, and mingw-w64's printf drops the sign of a NaN.
std::string libc(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    char buffer[kMaxFixed6Chars + 8];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

float floatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double doubleFromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares every value; stops the test after a few mismatches so a broken build stays readable.
template <typename Values>
void expectSameAsLibc(const char* family, Values&& values)
{
    int mismatches = 0;
    std::uint64_t compared = 0;
    values([&](double value) {
        ++compared;
        if (mismatches < 5 && ours(value) != libc(value)) {
            ++mismatches;
            ADD_FAILURE() << family << ": " << std::hexfloat << value << " gives " << ours(value) << ", printf gives "
                          << libc(value);
        }
    });
    EXPECT_GT(compared, 0u) << family;
}

TEST(NumberFormat, MatchesPrintfOnRandomFloatBitPatterns)
{
    expectSameAsLibc("random floats", [](auto check) {
        std::mt19937 random(12345);
        for (int i = 0; i < 2'000'000; ++i)
            check(floatFromBits(static_cast<std::uint32_t>(random())));
    });
}

TEST(NumberFormat, MatchesPrintfOnFloatsInTheUsualRanges)
{
    expectSameAsLibc("floats near model sizes", [](auto check) {
        std::mt19937 random(777);
        std::uniform_real_distribution<float> around(-100.0f, 100.0f);
        for (int i = 0; i < 1'000'000; ++i)
            check(around(random));
        for (int k = -300000; k <= 300000; ++k) // every multiple of 1e-5 in [-3, 3] as a float
            check(static_cast<float>(k * 1e-5));
    });
}

TEST(NumberFormat, MatchesPrintfOnFlippedTextureCoordinates)
{
    expectSameAsLibc("1 - v", [](auto check) {
        for (std::uint32_t k = 0; k <= 0xFFFF; ++k) // every v the model reader produces
            check(1.0 - static_cast<double>(static_cast<float>(k / 2048.0)));
        std::mt19937 random(99);
        for (int i = 0; i < 1'000'000; ++i) // and 1 - v for arbitrary floats
            check(1.0 - static_cast<double>(floatFromBits(static_cast<std::uint32_t>(random()))));
    });
}

TEST(NumberFormat, MatchesPrintfOnTiesExtremesAndSpecials)
{
    expectSameAsLibc("ties", [](auto check) {
        for (int m = -100001; m <= 100001; m += 2) // odd multiples of 1/128 sit halfway between decimals
            check(m / 128.0);
        for (double tie : {0.0078125, 0.0234375, 0.5, 1.5, 2.5, 0.0000005, 0.0000015, 0.0000025})
            check(tie);
    });
    expectSameAsLibc("extremes", [](auto check) {
        check(FLT_MAX);
        check(-FLT_MAX);
        check(FLT_MIN);
        check(std::numeric_limits<float>::denorm_min());
        check(-std::numeric_limits<float>::denorm_min());
        for (std::uint32_t bits = 1; bits < 0x00800000u; bits = bits * 3 + 1) // subnormal floats
            check(floatFromBits(bits));
        for (std::uint32_t bits = 0x7F7FFFFFu; bits > 0x7F000000u; bits -= 0x1357) // the largest floats
            check(floatFromBits(bits));
        check(999999.9999995);
        check(1e12);
        check(1e12 - 0.5);
        check(DBL_MAX);
        check(-DBL_MIN);
    });
    expectSameAsLibc("random doubles", [](auto check) {
        std::mt19937_64 random(4242);
        for (int i = 0; i < 200'000; ++i)
            check(doubleFromBits(random()));
    });
    EXPECT_EQ(ours(-0.0), "-0.000000");
    EXPECT_EQ(ours(0.0), "0.000000");
    EXPECT_EQ(ours(-1e-9), "-0.000000");
    EXPECT_EQ(ours(1.5), "1.500000");
    EXPECT_EQ(ours(-0.25), "-0.250000");
    EXPECT_EQ(ours(0.0078125), "0.007812");
    EXPECT_EQ(ours(std::numeric_limits<double>::infinity()), libc(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(ours(-std::numeric_limits<double>::infinity()), libc(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(ours(std::nan("")), libc(std::nan("")));
    EXPECT_EQ(ours(-std::nan("")), libc(-std::nan("")));
    EXPECT_EQ(ours(floatFromBits(0xFFC12345u)), libc(floatFromBits(0xFFC12345u)));
}

TEST(NumberFormat, UnsignedMatchesPrintf)
{
    for (std::uint32_t value : {0u, 1u, 9u, 10u, 99u, 100u, 65535u, 65536u, 4294967295u}) {
        char buffer[16];
        char* end = formatUnsigned(value, buffer);
        EXPECT_EQ(std::string(buffer, end), std::to_string(value));
    }
}

} // namespace
