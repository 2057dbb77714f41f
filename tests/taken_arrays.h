// Arrays taken from the array memory and filled with one byte, for the memory tests: whether an
// array still holds its fill shows that no other array was laid over it.
#pragma once

#include "platform/memory.h"

#include <cstddef>
#include <cstring>

struct Taken {
    unsigned char* memory;
    std::size_t bytes;
    unsigned char fill;
};

inline Taken take(std::size_t bytes, unsigned char fill)
{
    auto* memory = static_cast<unsigned char*>(plat::takeArrayMemory(bytes));
    std::memset(memory, fill, bytes);
    return {memory, bytes, fill};
}

inline bool intact(const Taken& taken)
{
    for (std::size_t i = 0; i < taken.bytes; ++i)
        if (taken.memory[i] != taken.fill)
            return false;
    return true;
}
