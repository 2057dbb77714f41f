// Where the export writers' bytes go, in blocks: memory, or a file being replaced.
//  [X] appending to a string or a byte vector
//  [X] a file put in place through a temporary file, the old one kept when a write fails
//  [ ] the writers' own buffering (each formats into blocks of its own and hands them over)
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Receives each block in order; returns false to stop (the writer then sends nothing more).
struct BlockSink {
    bool (*write)(void* context, const void* data, std::size_t size);
    void* context;
};

// A sink that appends every block to text, or to bytes.
inline BlockSink appendingSink(std::string& text)
{
    return BlockSink{[](void* context, const void* data, std::size_t size) {
                         static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
                         return true;
                     },
                     &text};
}

inline BlockSink appendingSink(std::vector<std::uint8_t>& bytes)
{
    return BlockSink{[](void* context, const void* data, std::size_t size) {
                         auto* out = static_cast<std::vector<std::uint8_t>*>(context);
                         const auto* from = static_cast<const std::uint8_t*>(data);
                         out->insert(out->end(), from, from + size);
                         return true;
                     },
                     &bytes};
}

// Runs write(sink) with a sink into a temporary file that then replaces path; after a failed
// block (or an exception out of write) the old file survives and no temporary file is left.
template <typename Write>
plat::WriteStatus writeReplacing(const plat::FilePath& path, Write&& write)
{
    plat::WriteStatus status;
    plat::Replacement* file = plat::beginReplacement(path, &status);
    if (!file)
        return status;
    const BlockSink sink{[](void* context, const void* data, std::size_t size) {
                             return plat::writeReplacement(static_cast<plat::Replacement*>(context), data, size);
                         },
                         file};
    try {
        write(sink);
    } catch (...) {
        plat::abandonReplacement(file); // memory that could not be had: no temporary file stays
        throw;
    }
    return plat::commitReplacement(file); // a failed block write makes this fail and drop the file
}
