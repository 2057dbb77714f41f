// Memory for the large arrays loaded models keep (vertices, indices): taken so that the kernel can
// back it with huge pages, where it offers them, before any of it is touched.
//
// Implemented features:
//  [X] Arrays of 256 KiB and more packed into 64 MiB regions aligned to 2 MiB and advised for
//      huge pages before first use (Linux: madvise(MADV_HUGEPAGE)); smaller ones from operator new
//  [X] A region given back when its last array is; the latest region is kept for the next load
//  [X] Windows: operator new and delete (no advice)
//  [X] Advice for memory taken elsewhere (a byte vector about to grow): huge pages for the 2 MiB
//      blocks wholly inside it, on Linux; nothing on Windows
//  [X] Calls from any thread
#pragma once

#include <cstddef>
#include <new>

namespace plat {

// Memory for an array of bytes bytes, aligned to 64; throws std::bad_alloc as operator new does.
void* takeArrayMemory(std::size_t bytes);
// Gives back what takeArrayMemory gave for the same bytes.
void giveBackArrayMemory(void* memory, std::size_t bytes) noexcept;
// Asks that the untouched 2 MiB blocks wholly inside memory to memory + bytes be backed with huge
// pages when first touched, where the system offers them; a hint that changes no contents.
void adviseHugePages(void* memory, std::size_t bytes) noexcept;

// A std::vector allocator over that memory. New elements are default-initialised, so a resize
// leaves plain numbers unset for the caller to fill: no pass over the array writes zeros first.
template <class T>
struct ArrayAllocator {
    using value_type = T;

    ArrayAllocator() = default;
    template <class U>
    ArrayAllocator(const ArrayAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(takeArrayMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { giveBackArrayMemory(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U))
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    bool operator==(const ArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace plat
