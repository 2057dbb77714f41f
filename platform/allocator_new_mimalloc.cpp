// operator new over Debian's mimalloc (every program linked with it, vt_link_allocator), throwing
// std::bad_alloc when memory cannot be had, as the C++ library's own does: mimalloc's operator new
// finds no new-handler (its own weak stand-in shadows the C++ library's) and aborts the process.
//
// Implemented features:
//  [X] Plain and array new, with and without an alignment: mimalloc's memory, or std::bad_alloc
//  [X] Deletion stays mimalloc's own (mi_free takes what mi_malloc and mi_malloc_aligned give)
//  [ ] The nothrow forms (mimalloc's return null already)
#include <cstddef>
#include <mimalloc.h>
#include <new>

void* operator new(std::size_t size)
{
    if (void* memory = mi_malloc(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* memory = mi_malloc_aligned(size, static_cast<std::size_t>(alignment)))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
