// Array memory on POSIX systems: a region emptied while another is in use keeps its pages for
// the next arrays instead of going back to the system.
#include "platform/memory.h"
#include "tests/taken_arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ArrayMemoryPosix, RegionsEmptiedWhileOthersLiveAreKeptWithTheirPages)
{
    // A fills most of a region and B then needs another; A's region, emptied while B lives, is
    // not given back to the system: a later array of that size gets it with A's bytes still there.
    Taken a = take(40 << 20, 0xA5);
    Taken b = take(40 << 20, 0x11);
    plat::giveBackArrayMemory(a.memory, a.bytes);
    std::vector<unsigned char*> later;
    bool reused = false;
    for (int i = 0; i < 8 && !reused; ++i) {
        later.push_back(static_cast<unsigned char*>(plat::takeArrayMemory(40 << 20)));
        reused = later.back() == a.memory;
    }
    ASSERT_TRUE(reused);
    EXPECT_TRUE(intact(a)) << "the region's pages were given back and mapped afresh";
    EXPECT_TRUE(intact(b));
    for (unsigned char* memory : later)
        plat::giveBackArrayMemory(memory, 40 << 20);
    plat::giveBackArrayMemory(b.memory, b.bytes);
}

} // namespace
