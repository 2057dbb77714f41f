// The M3 reader: finds the vertex buffer and the triangle index list in the tag index and
// decodes the vertices. Every offset and count from the file is checked in 64-bit arithmetic
// before it is used; an array that does not lie wholly inside the file counts as absent.
#include "model/mesh.h"

#include "platform/files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

struct ByteView {
    const std::uint8_t* data;
    std::uint64_t size;

    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= size && length <= size - offset;
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        const std::uint8_t* p = data + offset;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    std::uint16_t u16(std::uint64_t offset) const
    {
        return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
    }
    float f32(std::uint64_t offset) const
    {
        std::uint32_t bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kEntrySize = 16;
constexpr std::uint64_t kShortStride = 36;
constexpr std::uint64_t kLongStride = 40;
constexpr std::uint64_t kStrideMarkerOffset = 35;

// The tag is stored reversed: "U8__" reads as bytes '_' '_' '8' 'U'.
bool isVertexBufferTag(const std::uint8_t* tag) { return tag[2] == '8' && tag[3] == 'U'; }
bool isIndexListTag(const std::uint8_t* tag) { return tag[1] == '6' && tag[2] == '1' && tag[3] == 'U'; }

// Whether any index names a vertex at or past vertexCount; written so the compiler vectorises it.
bool anyIndexAtLeast(const std::vector<std::uint16_t>& indices, std::uint32_t vertexCount)
{
    if (vertexCount > 0xFFFF)
        return false;
    const std::uint16_t limit = static_cast<std::uint16_t>(vertexCount);
    const std::uint16_t* index = indices.data();
    std::uint16_t any = 0;
    for (std::size_t i = 0; i < indices.size(); ++i)
        any |= static_cast<std::uint16_t>(index[i] >= limit);
    return any != 0;
}

// Keeps the triangles whose three indices name existing vertices; a trailing incomplete group
// stays only when its indices do too. A list that is wholly in range is kept as it is.
std::uint32_t dropTrianglesWithMissingVertices(std::vector<std::uint16_t>& indices, std::uint32_t vertexCount)
{
    if (!anyIndexAtLeast(indices, vertexCount))
        return 0;
    std::size_t kept = 0;
    for (std::size_t start = 0; start < indices.size(); start += 3) {
        std::size_t end = std::min(start + 3, indices.size());
        bool inRange = true;
        for (std::size_t i = start; i < end; ++i)
            inRange = inRange && indices[i] < vertexCount;
        if (!inRange)
            continue;
        for (std::size_t i = start; i < end; ++i)
            indices[kept++] = indices[i];
    }
    std::uint32_t dropped = static_cast<std::uint32_t>(indices.size() - kept);
    indices.resize(kept);
    return dropped;
}

// A stored normal byte is a signed value divided by 254 (so 0x7F gives 0.5); one entry per byte.
const std::array<float, 256> kNormalByteValues = [] {
    std::array<float, 256> values{};
    for (int byte = 0; byte < 256; ++byte)
        values[byte] = static_cast<float>(static_cast<std::int8_t>(byte) / 254.0);
    return values;
}();

// u16 / 2048.0; multiplying by the power of two 2^-11 gives the same value exactly.
float textureCoordinate(std::uint16_t stored)
{
    return static_cast<float>(stored * 0.00048828125);
}

} // namespace

const char* M3ReadReport::problem() const
{
    if (!opened)
        return "cannot be read";
    if (!headerComplete)
        return "is too short for the M3 header";
    if (indexTruncated)
        return "has a tag index that runs past the end of the file";
    if (vertexArrayOutside)
        return "has a vertex buffer that lies outside the file";
    if (indexArrayOutside)
        return "has an index list that lies outside the file";
    if (indicesDropped)
        return "has triangles that refer to missing vertices";
    return nullptr;
}

M3ReadReport readM3GeometryFromMemory(Mesh& mesh, const std::uint8_t* data, std::size_t size)
{
    M3ReadReport report;
    report.opened = true;
    ByteView file{data, size};
    if (!file.holds(0, kHeaderSize))
        return report;
    report.headerComplete = true;

    const std::uint64_t indexOffset = file.u32(4);
    const std::uint64_t indexCount = file.u32(8);

    bool haveVertices = false;
    std::uint64_t vertexData = 0;
    std::uint64_t vertexStride = kLongStride;
    std::uint64_t vertexCount = 0;
    bool haveIndices = false;
    std::uint64_t indexData = 0;
    std::uint64_t indexElements = 0;

    for (std::uint64_t entry = 0; entry < indexCount; ++entry) {
        const std::uint64_t at = indexOffset + entry * kEntrySize;
        if (!file.holds(at, kEntrySize)) {
            report.indexTruncated = true;
            break;
        }
        const std::uint8_t* tag = data + at;
        const std::uint64_t dataOffset = file.u32(at + 4);
        const std::uint64_t elements = file.u32(at + 8);

        if (isVertexBufferTag(tag)) {
            if (!file.holds(dataOffset, elements)) {
                report.vertexArrayOutside = true;
            } else {
                haveVertices = true; // the last sound vertex buffer wins
                vertexData = dataOffset;
                // The marker byte lies inside the buffer only when it holds one short vertex.
                bool shortStride = elements > kStrideMarkerOffset && data[dataOffset + kStrideMarkerOffset] == 0xFF;
                vertexStride = shortStride ? kShortStride : kLongStride;
                vertexCount = elements / vertexStride;
            }
        }
        if (isIndexListTag(tag) && !haveIndices) {
            if (!file.holds(dataOffset, elements * 2)) {
                report.indexArrayOutside = true;
            } else {
                haveIndices = true; // the first sound index list is used
                indexData = dataOffset;
                indexElements = elements;
            }
        }
    }

    if (haveVertices) {
        mesh.shortVertices = vertexStride == kShortStride;
        mesh.vertexCount = static_cast<std::uint32_t>(vertexCount);
        mesh.vertices.resize(vertexCount);
        VertexRecord* records = mesh.vertices.data();
        for (std::uint64_t i = 0; i < vertexCount; ++i) {
            const std::uint64_t at = vertexData + i * vertexStride;
            VertexRecord& out = records[i];
            out.u = textureCoordinate(file.u16(at + 24));
            out.v = textureCoordinate(file.u16(at + 26));
            out.nx = kNormalByteValues[data[at + 20]];
            out.ny = kNormalByteValues[data[at + 21]];
            out.nz = kNormalByteValues[data[at + 22]];
            out.x = file.f32(at + 0);
            out.y = file.f32(at + 4);
            out.z = file.f32(at + 8);
        }
    }
    if (haveIndices) {
        mesh.indices.resize(indexElements);
        // An empty list's storage may be null, which memcpy must not be given; the loop copes.
        if (std::endian::native == std::endian::little && indexElements > 0)
            std::memcpy(mesh.indices.data(), data + indexData, indexElements * 2);
        else
            for (std::uint64_t i = 0; i < indexElements; ++i)
                mesh.indices[i] = file.u16(indexData + i * 2);
        report.indicesDropped = dropTrianglesWithMissingVertices(mesh.indices, mesh.vertexCount);
        mesh.indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    }
    return report;
}

M3ReadReport Mesh::readM3Geometry(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (plat::readWholeFile(plat::programPath(path), bytes) != plat::ReadStatus::Ok)
        return M3ReadReport{};
    return readM3GeometryFromMemory(*this, bytes.data(), bytes.size());
}
