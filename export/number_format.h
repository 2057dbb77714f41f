// Exact, locale-free number formatting with the bytes printf("%f") and printf("%d") give.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest "%f" text of any double (sign, 309 integer digits, point, six decimals).
inline constexpr std::size_t kMaxFixed6Chars = 320;

// Writes printf("%f", value) in the C locale to out (no terminating zero); returns the end.
char* formatFixed6(double value, char* out);
// Writes printf("%u", value) to out; returns the end. out needs 10 bytes.
char* formatUnsigned(std::uint32_t value, char* out);
