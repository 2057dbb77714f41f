// Number formatting for the OBJ writer. A double with at most 39 significant bits (every float,
// and most values computed from one) times 1e6 is exact in double arithmetic, so rounding that
// product half-to-even gives the six decimals printf prints; other values go to std::to_chars.
#include "export/number_format.h"

#include "platform/toolchain_gaps.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of value ending just before end; returns where they start.
char* digitsBackwards(std::uint64_t value, char* end)
{
    while (value >= 100) {
        unsigned pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (value >= 10) {
        *--end = kDigitPairs[value * 2 + 1];
        *--end = kDigitPairs[value * 2];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

char* copyText(const char* text, char* out)
{
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

} // namespace

char* formatFixed6(double value, char* out)
{
    const bool negative = std::signbit(value);
    if (std::isnan(value))
        return copyText(negative ? "-nan" : "nan", out);
    if (std::isinf(value))
        return copyText(negative ? "-inf" : "inf", out);

    const double magnitude = std::fabs(value);
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const bool fewSignificantBits = (bits & 0x3FFF) == 0; // low 14 of 53 significand bits clear
    if (!fewSignificantBits || magnitude >= 1e12) {
        return plat::toCharsFixed(out, out + kMaxFixed6Chars, value, 6);
    }

    const double scaled = magnitude * 1e6; // exact: at most 39 + 14 significant bits
    std::uint64_t units = static_cast<std::uint64_t>(scaled); // below 1e18, so truncation is floor
    const double fraction = scaled - static_cast<double>(units);
    if (fraction > 0.5 || (fraction == 0.5 && (units & 1)))
        ++units;

    if (negative)
        *out++ = '-';
    const std::uint64_t integerPart = units / 1000000;
    std::uint32_t decimals = static_cast<std::uint32_t>(units % 1000000);
    if (integerPart < 10) {
        *out++ = static_cast<char>('0' + integerPart);
    } else {
        char digits[24];
        char* end = digits + sizeof digits;
        char* start = digitsBackwards(integerPart, end);
        std::memcpy(out, start, static_cast<std::size_t>(end - start));
        out += end - start;
    }
    *out = '.';
    for (int pair = 2; pair >= 0; --pair) {
        const unsigned twoDigits = decimals % 100;
        decimals /= 100;
        std::memcpy(out + 1 + 2 * pair, kDigitPairs + 2 * twoDigits, 2);
    }
    return out + 7;
}

char* formatUnsigned(std::uint32_t value, char* out)
{
    char digits[12];
    char* end = digits + sizeof digits;
    char* start = digitsBackwards(value, end);
    std::size_t n = static_cast<std::size_t>(end - start);
    std::memcpy(out, start, n);
    return out + n;
}
