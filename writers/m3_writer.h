// Writes M3 model files in memory for the sample and test-content generators, tests, benchmarks
// and fuzz seeds: a header, typed arrays and a tag index, with every offset and count open to
// deliberate damage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct M3SourceVertex {
    float x = 0, y = 0, z = 0;
    std::int8_t nx = 0, ny = 0, nz = 0;
    std::uint16_t u = 0, v = 0;
};

// One tag index entry. tag holds the four bytes as stored (reversed): "__8U" is the byte array.
struct M3BuilderEntry {
    std::string tag;
    std::vector<std::uint8_t> data;
    std::uint32_t elementCount = 0;
    std::optional<std::uint32_t> offsetOverride; // a data offset to store instead of the real one
};

// Stores value little-endian at out[at..at+3].
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);

// The vertex buffer bytes: 36- or 40-byte vertices. With 36-byte vertices byte 35 of each is
// 0xFF (the stride marker); 40-byte vertices hold 0 there.
std::vector<std::uint8_t> encodeM3Vertices(const std::vector<M3SourceVertex>& vertices, bool shortStride);

// The vertex buffer entry of these vertices, its element count the buffer's length in bytes.
M3BuilderEntry m3VertexBuffer(const std::vector<M3SourceVertex>& vertices, bool shortStride);
// The 16-bit index list entry.
M3BuilderEntry m3IndexList(const std::vector<std::uint16_t>& indices);

struct M3File {
    M3File(std::vector<M3BuilderEntry> fileEntries = {}) : entries(std::move(fileEntries)) {}

    std::vector<M3BuilderEntry> entries;
    std::optional<std::uint32_t> indexOffsetOverride;
    std::optional<std::uint32_t> indexCountOverride;

    // Header, then each array at a 16-byte boundary, then the tag index.
    std::vector<std::uint8_t> build() const;
};
