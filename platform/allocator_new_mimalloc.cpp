// operator new over Debian's mimalloc (every program linked with it, vt_link_allocator), throwing
// std::bad_alloc when memory cannot be had, as the C++ library's own does: mimalloc's operator new
// finds no new-handler (its own weak stand-in shadows the C++ library's) and aborts the process.
//
// Implemented features:
//  [X] Plain and array new, with and without an alignment: mimalloc's memory, or std::bad_alloc
//  [X] Through malloc and aligned_alloc, which are mimalloc's where it is linked first (and a memory
//      checker's where one replaces them); deletion stays mimalloc's own free
//  [ ] The nothrow forms (mimalloc's return null already)
#include <cstddef>
#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    // aligned_alloc takes a size that is a multiple of the alignment (a power of two).
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = size == 0 ? align : (size + align - 1) & ~(align - 1);
    if (rounded < size)
        throw std::bad_alloc();
    if (void* memory = std::aligned_alloc(align, rounded))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
