// Array memory on POSIX systems: large arrays are packed one after another into big anonymous
// regions aligned to the huge-page size, which Linux is asked to back with huge pages before
// anything in them is touched; one fault then maps 2 MiB instead of 4 KiB.
//
// Implemented features:
//  [X] Arrays below 256 KiB from operator new (a huge page would be mostly empty)
//  [X] Regions of 64 MiB (more for a larger array), 2 MiB aligned, reserved without backing;
//      madvise(MADV_HUGEPAGE) where the system has it, nothing where it does not
//  [X] Arrays packed at 64-byte steps; the space of the region's last array taken back when it is
//      given back (a failed load, a grown vector); a region emptied by its last live array kept,
//      with its pages, for the next loads: the latest one, and up to four more of the usual size
//      (a scan loaded again, the workers of a converter); any other unmapped
//  [X] operator new's memory when a region cannot be mapped or the region table is full
//  [X] Calls from any thread (one lock); the table outlives every static array holder
//  [X] Huge-page advice for other memory: the 2 MiB blocks wholly inside the range given
//  [ ] Reuse of the space of arrays given back in the middle of a region while others in it live
//      (the arrays a program keeps stay until it ends; the tools give each model's back together)
#include "platform/memory.h"

#include <cstdint>
#include <mutex>
#include <sys/mman.h>

namespace plat {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallArray = std::size_t{256} << 10;
constexpr std::size_t kRegionBytes = std::size_t{64} << 20;
constexpr std::size_t kAlignment = 64;
constexpr std::size_t kMostRegions = 1024; // 64 GiB in regions; beyond that, operator new
constexpr std::size_t kMostSpareRegions = 4; // emptied regions kept besides the latest

struct Region {
    char* base;
    std::size_t size;
    std::size_t used; // arrays are packed from base up to base + used
    std::size_t live; // bytes of the arrays not yet given back
};

// A plain table, never destroyed: a static Mesh list may give its arrays back after this file's
// statics would have been destroyed. The latest region stands last.
Region gRegions[kMostRegions];
std::size_t gRegionCount = 0;
std::mutex gLock; // its destructor does nothing, so it stays usable at exit as well

std::size_t roundUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

// An anonymous mapping of size bytes starting on a huge-page boundary, or null.
char* mapAligned(std::size_t size)
{
    const std::size_t reserved = size + kHugePage;
    void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = start + reserved;
    if (end > aligned + size)
        ::munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
    adviseHugePages(aligned, size);
    return aligned;
}

void removeRegion(std::size_t i)
{
    for (std::size_t j = i + 1; j < gRegionCount; ++j)
        gRegions[j - 1] = gRegions[j];
    --gRegionCount;
}

// The number of empty regions other than the latest.
std::size_t spareRegions()
{
    std::size_t spare = 0;
    for (std::size_t i = 0; i + 1 < gRegionCount; ++i)
        spare += gRegions[i].live == 0 ? 1 : 0;
    return spare;
}

// Memory from the latest region, an emptied one kept, a new one, or null when none can be had.
void* takeFromRegions(std::size_t step)
{
    if (gRegionCount > 0) {
        Region& latest = gRegions[gRegionCount - 1];
        if (latest.size - latest.used >= step) {
            char* memory = latest.base + latest.used;
            latest.used += step;
            latest.live += step;
            return memory;
        }
        if (latest.live == 0 && (latest.size != kRegionBytes || spareRegions() >= kMostSpareRegions)) {
            ::munmap(latest.base, latest.size); // too small for this array, and no room to keep it
            --gRegionCount;
        }
    }
    for (std::size_t i = 0; i < gRegionCount; ++i) {
        if (gRegions[i].live != 0 || gRegions[i].size < step)
            continue;
        Region spare = gRegions[i]; // its pages are mapped already: it becomes the latest
        removeRegion(i);
        spare.used = step;
        spare.live = step;
        gRegions[gRegionCount++] = spare;
        return spare.base;
    }
    if (gRegionCount == kMostRegions)
        return nullptr;
    const std::size_t size = step > kRegionBytes ? roundUp(step, kHugePage) : kRegionBytes;
    char* base = mapAligned(size);
    if (!base)
        return nullptr;
    gRegions[gRegionCount++] = Region{base, size, step, step};
    return base;
}

} // namespace

void adviseHugePages(void* memory, std::size_t bytes) noexcept
{
    // Only the 2 MiB blocks wholly inside the range: a block shared with other memory would be
    // cleared whole at its first touch, for a small buffer too.
    const std::uintptr_t start = roundUp(reinterpret_cast<std::uintptr_t>(memory), kHugePage);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) / kHugePage * kHugePage;
    if (end <= start)
        return;
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE); // a hint: without it, small pages
#endif
}

void* takeArrayMemory(std::size_t bytes)
{
    if (bytes >= kSmallArray) {
        const std::size_t step = roundUp(bytes, kAlignment);
        std::lock_guard<std::mutex> hold(gLock);
        if (void* memory = takeFromRegions(step))
            return memory;
    }
    return ::operator new(bytes == 0 ? 1 : bytes, std::align_val_t{kAlignment});
}

void giveBackArrayMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes >= kSmallArray) {
        const std::size_t step = roundUp(bytes, kAlignment);
        char* at = static_cast<char*>(memory);
        std::lock_guard<std::mutex> hold(gLock);
        for (std::size_t i = 0; i < gRegionCount; ++i) {
            Region& region = gRegions[i];
            if (at < region.base || at >= region.base + region.size)
                continue;
            region.live -= step;
            if (at + step == region.base + region.used)
                region.used -= step; // the last array: its space goes to the next one
            if (region.live != 0)
                return;
            region.used = 0;
            if (i + 1 == gRegionCount || (region.size == kRegionBytes && spareRegions() <= kMostSpareRegions))
                return; // kept, with its pages, for the next models (spareRegions counts this one)
            ::munmap(region.base, region.size);
            removeRegion(i);
            return;
        }
    }
    ::operator delete(memory, std::align_val_t{kAlignment});
}

} // namespace plat
