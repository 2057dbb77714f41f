// Array memory on Windows: operator new and delete. Large pages there need a privilege that a
// program run by a user does not hold, so nothing is advised.
//
// Implemented features:
//  [X] Arrays from operator new, aligned to 64
//  [ ] Large pages (need SeLockMemoryPrivilege); huge-page advice does nothing
#include "platform/memory.h"

namespace plat {

void* takeArrayMemory(std::size_t bytes)
{
    return ::operator new(bytes == 0 ? 1 : bytes, std::align_val_t{64});
}

void giveBackArrayMemory(void* memory, std::size_t) noexcept
{
    ::operator delete(memory, std::align_val_t{64});
}

void adviseHugePages(void*, std::size_t) noexcept
{
}

} // namespace plat
