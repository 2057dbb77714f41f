// The M3 reader: finds the vertex buffer and the triangle index list in the tag index and
// decodes the vertices. Every offset and count from the file is checked in 64-bit arithmetic
// before it is used; an array that does not lie wholly inside the file counts as absent.
#include "model/mesh.h"

#include "platform/files.h"
#include "platform/toolchain_gaps.h"

#include <algorithm>

namespace {

// A little-endian 32-bit word; compilers turn it into one load (and vectorise it in loops).
std::uint32_t loadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

struct ByteView {
    const std::uint8_t* data;
    std::uint64_t size;

    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= size && length <= size - offset;
    }
    std::uint32_t u32(std::uint64_t offset) const { return loadU32(data + offset); }
};

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kEntrySize = 16;
constexpr std::uint64_t kShortStride = 36;
constexpr std::uint64_t kLongStride = 40;
constexpr std::uint64_t kStrideMarkerOffset = 35;

// The tag is stored reversed: "U8__" reads as bytes '_' '_' '8' 'U'.
bool isVertexBufferTag(const std::uint8_t* tag) { return tag[2] == '8' && tag[3] == 'U'; }
bool isIndexListTag(const std::uint8_t* tag) { return tag[1] == '6' && tag[2] == '1' && tag[3] == 'U'; }

// Copies count stored indices to out and tells whether any names a vertex at or past vertexCount;
// one pass, written so that the compiler vectorises it.
bool copyIndicesFindingMissing(const std::uint8_t* stored, std::uint64_t count, std::uint16_t* out, std::uint32_t vertexCount)
{
    const bool everyIndexFits = vertexCount > 0xFFFF; // a 16-bit index is at most 65535
    const std::uint16_t limit = static_cast<std::uint16_t>(everyIndexFits ? 0xFFFF : vertexCount);
    std::uint16_t missing = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint16_t index = static_cast<std::uint16_t>(stored[2 * i] | stored[2 * i + 1] << 8);
        out[i] = index;
        missing |= static_cast<std::uint16_t>(index >= limit);
    }
    return missing != 0 && !everyIndexFits;
}

// Keeps the triangles whose three indices name existing vertices; a trailing incomplete group
// stays only when its indices do too.
std::uint32_t dropTrianglesWithMissingVertices(IndexArray& indices, std::uint32_t vertexCount)
{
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

// Decodes count source vertices stride bytes apart into records: u and v are unsigned 16-bit
// values divided by 2048 (exact as a float product with 2^-11), the normal's signed bytes divided
// by 254 (a float division gives, for each of the 256 bytes, the float of the double quotient),
// the position's floats copied. Every field is read as a 32-bit little-endian word and the stride
// is a run-time value, so the compiler vectorises the loop with element-wise loads.
void decodeVertices(const std::uint8_t* source, std::uint64_t stride, std::uint64_t count, VertexRecord* out)
{
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* s = source + i * stride;
        const std::uint32_t x = loadU32(s), y = loadU32(s + 4), z = loadU32(s + 8);
        const std::uint32_t normal = loadU32(s + 20), texture = loadU32(s + 24);
        VertexRecord& o = out[i];
        o.u = static_cast<float>(static_cast<std::int32_t>(texture & 0xFFFF)) * 0.00048828125f;
        o.v = static_cast<float>(static_cast<std::int32_t>(texture >> 16)) * 0.00048828125f;
        o.nx = static_cast<float>(static_cast<std::int32_t>(normal << 24) >> 24) / 254.0f;
        o.ny = static_cast<float>(static_cast<std::int32_t>(normal << 16) >> 24) / 254.0f;
        o.nz = static_cast<float>(static_cast<std::int32_t>(normal << 8) >> 24) / 254.0f;
        o.x = plat::bitCast<float>(x);
        o.y = plat::bitCast<float>(y);
        o.z = plat::bitCast<float>(z);
    }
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

const char* notAnM3Model(const M3ReadReport& report, const Mesh& mesh)
{
    if (!report.opened)
        return nullptr; // nothing was read to judge
    if (!report.headerComplete)
        return "it is too short for the M3 header";
    if (report.indexTruncated && mesh.vertexCount == 0 && mesh.indexCount == 0)
        return "its tag index runs past the end of the file";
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
        decodeVertices(data + vertexData, vertexStride, vertexCount, mesh.vertices.data());
    }
    if (haveIndices) {
        mesh.indices.resize(indexElements);
        if (copyIndicesFindingMissing(data + indexData, indexElements, mesh.indices.data(), mesh.vertexCount))
            report.indicesDropped = dropTrianglesWithMissingVertices(mesh.indices, mesh.vertexCount);
        mesh.indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    }
    return report;
}

MeshLoadReport readMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile)
{
    MeshLoadReport report;
    mesh.name = fileName;
    std::vector<std::uint8_t>& bytes = plat::threadLoadBuffer();
    report.modelRead = plat::readWholeFile(modelFile, bytes);
    if (report.modelRead == plat::ReadStatus::Ok)
        report.geometry = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    return report;
}

M3ReadReport Mesh::readM3Geometry(const std::string& path)
{
    const std::string keptName = name; // the name stays the caller's
    const MeshLoadReport read = readMeshFrom(*this, keptName, plat::programPath(path));
    return read.geometry;
}
