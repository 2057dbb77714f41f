// Array memory: arrays of every size class stay apart and keep their contents while others are
// taken and given back in any order, and space given back is used again.
#include "platform/memory.h"
#include "tests/taken_arrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(ArrayMemory, ArraysStayApartWhileOthersComeAndGo)
{
    // Small, large, and larger than a region, given back in an order that leaves holes.
    const std::size_t sizes[] = {1, 1000, 256 << 10, (256 << 10) + 1, 3 << 20, 7, 40 << 20, 30 << 20, 65 << 20, 5 << 20};
    std::vector<Taken> live;
    unsigned char fill = 1;
    for (std::size_t bytes : sizes)
        live.push_back(take(bytes, fill++));
    for (std::size_t i : {3u, 0u, 9u, 6u}) {
        plat::giveBackArrayMemory(live[i].memory, live[i].bytes);
        live[i].bytes = 0;
    }
    for (std::size_t bytes : sizes)
        live.push_back(take(bytes, fill++));
    for (const Taken& taken : live) {
        if (taken.bytes == 0)
            continue;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(taken.memory) % 64, 0u) << taken.bytes;
        EXPECT_TRUE(intact(taken)) << "array of " << taken.bytes << " bytes filled with " << int(taken.fill);
    }
    for (const Taken& taken : live)
        if (taken.bytes != 0)
            plat::giveBackArrayMemory(taken.memory, taken.bytes);
}

TEST(ArrayMemory, SpaceGivenBackByEveryArrayIsTakenAfresh)
{
    Taken first = take(3 << 20, 0xA5);
    plat::giveBackArrayMemory(first.memory, first.bytes);
    Taken again = take(3 << 20, 0x5A);
    Taken next = take(1 << 20, 0x33);
    EXPECT_TRUE(intact(again));
    EXPECT_TRUE(intact(next));
    plat::giveBackArrayMemory(next.memory, next.bytes);
    plat::giveBackArrayMemory(again.memory, again.bytes);
}

TEST(ArrayMemory, VectorsOverItGrowAndCopy)
{
    std::vector<std::uint32_t, plat::ArrayAllocator<std::uint32_t>> grown;
    for (std::uint32_t i = 0; i < (1u << 20); ++i)
        grown.push_back(i * 2654435761u);
    auto copy = grown;
    for (std::uint32_t i = 0; i < (1u << 20); ++i)
        ASSERT_EQ(copy[i], i * 2654435761u) << i;
}

} // namespace
