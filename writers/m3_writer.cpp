// The M3 writer: vertices encoded as the format stores them, arrays laid out behind the header.
#include "writers/m3_writer.h"

#include <cstring>

// Builds M3 files in memory. putU32 stores little-endian words, encodeM3Vertices packs vertices
// into bytes, and m3VertexBuffer and m3IndexList wrap arrays as tagged entries. M3File::build lays
// out a 16-byte header beginning "43DM", then each entry's data padded to 16 bytes, then one
// 16-byte index record per entry. The header's index offset and count are written last, because
// the offset is known only after all the data is placed.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> encodeM3Vertices(const std::vector<M3SourceVertex>& vertices, bool shortStride)
{
    // Each vertex holds its position at 0..11 and normals at 20..22, with u and v little-endian at
    // 24..27. Bytes 12..19, 23 and 28..34 stay zero.
    const std::size_t stride = shortStride ? 36 : 40;
    std::vector<std::uint8_t> out(vertices.size() * stride, 0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        std::uint8_t* p = out.data() + i * stride;
        const M3SourceVertex& v = vertices[i];
        std::memcpy(p + 0, &v.x, 4);
        std::memcpy(p + 4, &v.y, 4);
        std::memcpy(p + 8, &v.z, 4);
        p[20] = static_cast<std::uint8_t>(v.nx);
        p[21] = static_cast<std::uint8_t>(v.ny);
        p[22] = static_cast<std::uint8_t>(v.nz);
        p[24] = static_cast<std::uint8_t>(v.u);
        p[25] = static_cast<std::uint8_t>(v.u >> 8);
        p[26] = static_cast<std::uint8_t>(v.v);
        p[27] = static_cast<std::uint8_t>(v.v >> 8);
        p[35] = shortStride ? 0xFF : 0x00;
    }
    return out;
}

M3BuilderEntry m3VertexBuffer(const std::vector<M3SourceVertex>& vertices, bool shortStride)
{
    M3BuilderEntry entry{"__8U", encodeM3Vertices(vertices, shortStride), 0, {}};
    // For 36-byte vertices, three vertices give an element count of 108.
    entry.elementCount = static_cast<std::uint32_t>(entry.data.size());
    return entry;
}

M3BuilderEntry m3IndexList(const std::vector<std::uint16_t>& indices)
{
    // Unlike the vertex buffer, the count here is the number of indices, not bytes.
    M3BuilderEntry entry{"_61U", std::vector<std::uint8_t>(indices.size() * 2), static_cast<std::uint32_t>(indices.size()), {}};
    for (std::size_t i = 0; i < indices.size(); ++i) {
        entry.data[2 * i] = static_cast<std::uint8_t>(indices[i]);
        entry.data[2 * i + 1] = static_cast<std::uint8_t>(indices[i] >> 8);
    }
    return entry;
}

std::vector<std::uint8_t> M3File::build() const
{
    std::vector<std::uint8_t> out(16, 0);
    std::memcpy(out.data(), "43DM", 4);
    std::vector<std::uint32_t> offsets;
    for (const M3BuilderEntry& entry : entries) {
        // Offsets are taken before each insert, so the first entry starts at 16.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), entry.data.begin(), entry.data.end());
        // Each array is padded to the next 16-byte boundary: 108 bytes starting at 16 end at 124
        // and are padded to 128. An empty entry adds nothing, so it shares the next entry's
        // offset.
        out.resize((out.size() + 15) / 16 * 16, 0);
    }
    const std::uint32_t indexOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::size_t at = out.size();
        out.resize(at + 16, 0);
        std::memcpy(out.data() + at, entries[i].tag.data(), 4);
        // An override changes only the stored offset. The data stays where it was laid out.
        putU32(out, at + 4, entries[i].offsetOverride.value_or(offsets[i]));
        putU32(out, at + 8, entries[i].elementCount);
        putU32(out, at + 12, 0);
    }
    // Overrides let the header's offset and count disagree with the index records actually
    // written.
    putU32(out, 4, indexOffsetOverride.value_or(indexOffset));
    putU32(out, 8, indexCountOverride.value_or(static_cast<std::uint32_t>(entries.size())));
    return out;
}
