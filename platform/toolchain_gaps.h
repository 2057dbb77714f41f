// Two standard-library pieces that the browser toolchain's C++ library (emscripten's libc++ 13) lacks,
// each bridged here once: the bit cast of a float's bits, and a double written in fixed notation.
//
// Implemented features:
//  [X] bitCast: std::bit_cast where the library has it, else the compiler's own builtin
//  [X] toCharsFixed: std::to_chars(fixed, precision) where the library has it, else the C library's
//      printf, whose "%.*f" is exact there too (musl formats from the exact binary value)
//  [X] kThreadsStart: whether std::thread can start a thread (not in a browser build without
//      -pthread, where it aborts; threads there would also need a cross-origin-isolated page)
#pragma once

#include <bit>
#include <charconv>
#include <cstdio>

namespace plat {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsStart = false;
#else
inline constexpr bool kThreadsStart = true;
#endif

template <class To, class From>
constexpr To bitCast(const From& from) noexcept
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// Writes value with precision decimals into [out, end); returns the end of the text, or null when
// it does not fit.
inline char* toCharsFixed(char* out, char* end, double value, int precision)
{
#if defined(__EMSCRIPTEN__)
    const int written = std::snprintf(out, static_cast<std::size_t>(end - out), "%.*f", precision, value);
    return written >= 0 && written < end - out ? out + written : nullptr;
#else
    const std::to_chars_result done = std::to_chars(out, end, value, std::chars_format::fixed, precision);
    return done.ec == std::errc() ? done.ptr : nullptr;
#endif
}

} // namespace plat
