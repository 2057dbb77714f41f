// The check the fuzz targets share: a broken invariant names itself on stderr and aborts, so
// libFuzzer saves the input and the replay driver's test fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

// How many inputs go through the file layer for each one that does: under libFuzzer 1 in 64, since
// the scratch files' system calls cost many times a run's in-memory work; in a replay every input.
#ifndef VANTOREL_FUZZ_FILE_SHARE
#define VANTOREL_FUZZ_FILE_SHARE 1
#endif

// Whether this input's checks include the file layer: chosen by a hash of its bytes (FNV-1a), so
// the same input always gets the same checks and a saved finding replays as it was found.
inline bool fuzzThroughFiles(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash % VANTOREL_FUZZ_FILE_SHARE == 0;
}
