// The glTF writer. The binary chunk holds the positions, normals, texture coordinates, indices and
// the PNG one after another; the JSON chunk (nlohmann-json, keys in a fixed order) describes them.
// A first pass over the mesh prepares what the file needs (bounds, the triangles as written,
// the index size); then the file is written out in blocks, the vertex arrays straight from the
// mesh.
#include "export/gltf_writer.h"

#include "export/block_sink.h"
#include "platform/ansi_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

static_assert(std::endian::native == std::endian::little, "the file's numbers are stored as the machine holds them");

namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67; // "glTF"
constexpr std::uint32_t kGlbVersion = 2;
constexpr std::uint32_t kJsonChunkType = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kBinaryChunkType = 0x004E4942; // "BIN\0"
constexpr std::uint64_t kFileHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr std::uint16_t kPrimitiveRestart16 = 0xFFFF; // reserved in 16-bit index lists

// glTF's enumerations.
constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kLinear = 9729;
constexpr int kModePoints = 0, kModeTriangles = 4;

// Objects keep their keys in the order they are set, so the same mesh gives the same bytes.
using Json = nlohmann::ordered_json;

std::uint64_t paddedTo4(std::uint64_t size)
{
    return (size + 3) / 4 * 4;
}

struct Vec3 {
    double x, y, z;
};

// The one turn from the model's axes into glTF's: (x, y, z) becomes (x, z, -y), so that the
// model's up (+z) is glTF's up (+y). Exact for floats widened to double.
Vec3 toGltfAxes(double x, double y, double z)
{
    return {x, z, -y};
}

Vec3 gltfPosition(const VertexRecord& v)
{
    return toGltfAxes(v.x, v.y, v.z);
}

Vec3 gltfNormal(const VertexRecord& v)
{
    return toGltfAxes(v.nx, v.ny, v.nz);
}

double lengthOf(Vec3 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// The unit normal of triangle a, b, c in glTF's axes (counter-clockwise is its front, as in
// glTF), or a length of 0 when it has no area or its size overflows.
Vec3 faceNormal(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c)
{
    const Vec3 pa = gltfPosition(a), pb = gltfPosition(b), pc = gltfPosition(c);
    const Vec3 e1{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, e2{pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
    const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const double length = lengthOf(n);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {n.x / length, n.y / length, n.z / length};
}

// Whether the triangle's front (counter-clockwise, as glTF has it) faces away from the side its
// vertex normals point to. The turn from the model's axes to glTF's keeps that answer, so it is
// asked in the model's axes, in doubles.
bool facesAgainstNormalsExactly(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c)
{
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double normals[3] = {double(a.nx) + b.nx + c.nx, double(a.ny) + b.ny + c.ny, double(a.nz) + b.nz + c.nz};
    return face[0] * normals[0] + face[1] * normals[1] + face[2] * normals[2] < 0;
}

// The same answer, asked in floats first: their result has the doubles' sign whenever it stands
// clear of its rounding bound (1e-5 of the sizes of its terms before they cancel, far above the
// few float roundings each takes, and an absolute part for products below the normal floats); a
// result within the bound, or one that overflows, is asked again in doubles.
bool facesAgainstNormals(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c)
{
    const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float size[3] = {std::fabs(e1[1] * e2[2]) + std::fabs(e1[2] * e2[1]), std::fabs(e1[2] * e2[0]) + std::fabs(e1[0] * e2[2]),
                           std::fabs(e1[0] * e2[1]) + std::fabs(e1[1] * e2[0])};
    const float normals[3] = {a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
    const float dot = face[0] * normals[0] + face[1] * normals[1] + face[2] * normals[2];
    // The normals' sizes before their sum, which may cancel.
    const float sums[3] = {std::fabs(a.nx) + std::fabs(b.nx) + std::fabs(c.nx), std::fabs(a.ny) + std::fabs(b.ny) + std::fabs(c.ny),
                           std::fabs(a.nz) + std::fabs(b.nz) + std::fabs(c.nz)};
    const float magnitude = sums[0] * (size[0] + 1e-30f) + sums[1] * (size[1] + 1e-30f) + sums[2] * (size[2] + 1e-30f);
    const float bound = 1e-5f * magnitude + 1e-30f;
    if (std::isfinite(magnitude) && std::isfinite(dot) && std::fabs(dot) > bound)
        return dot < 0;
    return facesAgainstNormalsExactly(a, b, c);
}

// The triangles as the file holds them. The viewer culls no faces and lights both sides of a
// triangle with the normals as stored, whichever way it is wound; glTF lights a triangle's back
// with its normals reversed. So each triangle is wound to face where its normals point (and the
// material is double-sided). A triangle that names one vertex twice has no area: the viewer
// draws nothing of it, and it is left out (glTF's validator would point it out).
struct GltfTriangles {
    // One bit per whole triangle of the mesh: set when it is written with its last two corners
    // swapped. The triangles themselves are made again as they are written, in blocks.
    std::vector<std::uint64_t> turnedBits;
    std::size_t indexCount = 0;
    std::uint64_t withoutArea = 0;
    std::uint64_t turned = 0;
    bool wide = false; // an index is 65535, which 16-bit lists reserve

    bool turnedAt(std::size_t triangle) const { return turnedBits[triangle / 64] >> (triangle % 64) & 1; }
};

GltfTriangles prepareTriangles(const Mesh& mesh)
{
    GltfTriangles out;
    if (mesh.vertices.empty())
        return out;
    const std::size_t triangles = mesh.indices.size() / 3;
    out.turnedBits.assign((triangles + 63) / 64, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint16_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
        if (a == b || b == c || a == c) {
            ++out.withoutArea;
            continue;
        }
        const bool turn = facesAgainstNormals(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]);
        out.turned += turn;
        out.turnedBits[t / 64] |= std::uint64_t{turn} << (t % 64);
        out.indexCount += 3;
        out.wide = out.wide || a == kPrimitiveRestart16 || b == kPrimitiveRestart16 || c == kPrimitiveRestart16;
    }
    return out;
}

// Calls take(a, b, c) for each written triangle of the mesh from whole triangle first on, in
// order and as wound in the file, until count indices are given; returns the next triangle.
template <typename Take>
std::size_t forWrittenTriangles(const Mesh& mesh, const GltfTriangles& triangles, std::size_t first, std::size_t count, Take&& take)
{
    const std::size_t whole = mesh.indices.size() / 3;
    std::size_t t = first;
    for (std::size_t given = 0; given < count && t < whole; ++t) {
        const std::uint16_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
        if (a == b || b == c || a == c)
            continue;
        const bool turn = triangles.turnedAt(t);
        take(a, turn ? c : b, turn ? b : c);
        given += 3;
    }
    return t;
}

using FloatArray = std::vector<float, plat::ArrayAllocator<float>>;

// The unit normal of a vertex in glTF's axes; false for a zero normal, which has no direction.
bool unitNormal(const VertexRecord& vertex, float out[3])
{
    const Vec3 normal = gltfNormal(vertex);
    const double length = lengthOf(normal);
    if (length == 0)
        return false;
    out[0] = static_cast<float>(normal.x / length);
    out[1] = static_cast<float>(normal.y / length);
    out[2] = static_cast<float>(normal.z / length);
    return true;
}

// glTF wants unit normals, while the viewer keeps the decoded ones at about half length. A zero
// normal has no direction to keep; it takes that of the first triangle (as written) that uses the
// vertex and has an area, as glTF readers light a mesh without normals, else up. Returns those
// normals, three per vertex (the others' entries unused), or nothing when no normal is zero.
FloatArray zeroNormalsReplaced(const Mesh& mesh, const GltfTriangles& triangles)
{
    const std::size_t count = mesh.vertices.size();
    std::vector<std::uint8_t> pending; // per vertex, once one has a zero normal
    FloatArray out;
    for (std::size_t i = 0; i < count; ++i) {
        float unit[3];
        if (unitNormal(mesh.vertices[i], unit))
            continue;
        if (pending.empty()) {
            pending.assign(count, 0);
            out.resize(3 * count);
        }
        pending[i] = 1;
        out[3 * i] = 0, out[3 * i + 1] = 1, out[3 * i + 2] = 0;
    }
    if (pending.empty())
        return out;
    forWrittenTriangles(mesh, triangles, 0, triangles.indexCount, [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        if (!pending[a] && !pending[b] && !pending[c])
            return;
        const Vec3 face = faceNormal(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]);
        if (face.x == 0 && face.y == 0 && face.z == 0)
            return;
        for (std::uint16_t k : {a, b, c})
            if (pending[k]) {
                pending[k] = 0;
                out[3 * k] = static_cast<float>(face.x);
                out[3 * k + 1] = static_cast<float>(face.y);
                out[3 * k + 2] = static_cast<float>(face.z);
            }
    });
    return out;
}

// One bufferView.
Json bufferView(std::uint64_t offset, std::uint64_t length, int target)
{
    Json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
    if (target)
        view["target"] = target;
    return view;
}

// A float as the double it widens to: nlohmann-json writes the shortest decimal that reads back
// as that double, so a reader finds the very value (POSITION's bounds must be exact). A whole
// number goes in as an integer, written without the ".0" (a float that large is whole anyway).
Json gltfNumber(float value)
{
    constexpr float kWholeBelow = 9007199254740992.0f; // 2^53
    if (value == std::trunc(value) && std::fabs(value) < kWholeBelow && !(value == 0 && std::signbit(value)))
        return static_cast<std::int64_t>(value);
    return static_cast<double>(value);
}

Json gltfBounds(const float values[3])
{
    return Json::array({gltfNumber(values[0]), gltfNumber(values[1]), gltfNumber(values[2])});
}

// What the first pass found, and the JSON it wrote from it.
struct GlbPlan {
    GlbContents contents;
    GlbLayout layout;
    GltfTriangles triangles;
    std::string json; // padded with spaces to a multiple of 4
    std::uint64_t fileSize = 0;
};

// The JSON chunk's text for the plan's layout; name is the program's text (its ANSI code page).
std::string gltfJson(const GlbPlan& plan, const std::string& name, const float low[3], const float high[3])
{
    const GlbLayout& layout = plan.layout;
    const std::uint64_t vertexCount = layout.vertexCount, indexCount = layout.indexCount;
    const bool textured = plan.contents.textured, wide = layout.wideIndices;
    Json json;
    json["asset"] = {{"version", "2.0"}, {"generator", "Vantorel " VANTOREL_VERSION}};
    json["scene"] = 0;
    Json scene = Json::object();
    if (vertexCount)
        scene["nodes"] = Json::array({0});
    json["scenes"] = Json::array({scene});
    if (vertexCount) {
        // The names go into the JSON strings as UTF-8; an empty one is left out.
        const std::string utf8 = plat::ansiToUtf8(name.c_str());
        auto named = [&](Json object) {
            if (!utf8.empty())
                object["name"] = utf8;
            return object;
        };
        Json node = {{"mesh", 0}};
        if (!utf8.empty())
            node["name"] = utf8;
        json["nodes"] = Json::array({node});

        Json attributes = {{"POSITION", 0}, {"NORMAL", 1}};
        if (textured)
            attributes["TEXCOORD_0"] = 2;
        Json primitive = {{"attributes", attributes}};
        if (indexCount)
            primitive["indices"] = textured ? 3 : 2;
        primitive["material"] = 0;
        primitive["mode"] = indexCount ? kModeTriangles : kModePoints;
        Json mesh = named(Json::object());
        mesh["primitives"] = Json::array({primitive});
        json["meshes"] = Json::array({mesh});

        Json pbr = Json::object();
        if (textured)
            pbr["baseColorTexture"] = {{"index", 0}};
        pbr["metallicFactor"] = 0;
        pbr["roughnessFactor"] = 1;
        Json material = named(Json::object());
        material["pbrMetallicRoughness"] = pbr;
        material["alphaMode"] = "OPAQUE";
        material["doubleSided"] = true;
        json["materials"] = Json::array({material});

        Json accessors = Json::array();
        Json views = Json::array();
        accessors.push_back({{"bufferView", 0}, {"componentType", kFloat}, {"count", vertexCount}, {"type", "VEC3"},
                             {"min", gltfBounds(low)}, {"max", gltfBounds(high)}});
        accessors.push_back({{"bufferView", 1}, {"componentType", kFloat}, {"count", vertexCount}, {"type", "VEC3"}});
        views.push_back(bufferView(layout.positionsOffset, vertexCount * 12, kArrayBuffer));
        views.push_back(bufferView(layout.normalsOffset, vertexCount * 12, kArrayBuffer));
        if (textured) {
            accessors.push_back({{"bufferView", 2}, {"componentType", kFloat}, {"count", vertexCount}, {"type", "VEC2"}});
            views.push_back(bufferView(layout.texCoordsOffset, vertexCount * 8, kArrayBuffer));
        }
        if (indexCount) {
            accessors.push_back({{"bufferView", views.size()}, {"componentType", wide ? kUnsignedInt : kUnsignedShort},
                                 {"count", indexCount}, {"type", "SCALAR"}});
            views.push_back(bufferView(layout.indicesOffset, indexCount * (wide ? 4 : 2), kElementArrayBuffer));
        }
        if (textured) {
            // The viewer's texture: linear filtering both ways, no mip-maps, repeating (GL's default).
            json["textures"] = Json::array({{{"sampler", 0}, {"source", 0}}});
            json["samplers"] = Json::array({{{"magFilter", kLinear}, {"minFilter", kLinear}}});
            json["images"] = Json::array({{{"bufferView", views.size()}, {"mimeType", "image/png"}}});
            views.push_back(bufferView(layout.imageOffset, layout.pngSize, 0));
        }
        json["accessors"] = std::move(accessors);
        json["bufferViews"] = std::move(views);
        json["buffers"] = Json::array({{{"byteLength", layout.binarySize}}});
    }
    // Valid UTF-8 by construction; replace rather than throw all the same.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

GlbPlan planGlb(const Mesh& mesh, const std::vector<std::uint8_t>* png)
{
    GlbPlan plan;
    GlbContents& contents = plan.contents;
    const std::uint64_t vertexCount = mesh.vertices.size();

    // The positions' bounds go into the JSON; a coordinate that is not a number (or infinite)
    // has no place in the file.
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::uint64_t i = 0; i < vertexCount; ++i) {
        const Vec3 turned = gltfPosition(mesh.vertices[i]);
        const float p[3] = {static_cast<float>(turned.x), static_cast<float>(turned.y), static_cast<float>(turned.z)};
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) {
                contents.problem = "has a vertex position that is not a finite number";
                return plan;
            }
            low[k] = i == 0 || p[k] < low[k] ? p[k] : low[k];
            high[k] = i == 0 || p[k] > high[k] ? p[k] : high[k];
        }
    }

    plan.triangles = prepareTriangles(mesh);
    const GltfTriangles& triangles = plan.triangles;
    contents.triangles = triangles.indexCount / 3;
    contents.trianglesWithoutArea = triangles.withoutArea;
    contents.trianglesTurned = triangles.turned;
    contents.wideIndices = triangles.wide;
    contents.textured = png && !png->empty() && vertexCount;
    plan.layout = planGlbLayout(vertexCount, triangles.indexCount, triangles.wide, contents.textured ? png->size() : 0);

    plan.json = gltfJson(plan, nameWithoutSuffix(mesh.name), low, high);
    plan.json.resize(paddedTo4(plan.json.size()), ' '); // the JSON chunk's padding
    plan.fileSize = kFileHeaderBytes + kChunkHeaderBytes + plan.json.size() +
                    (vertexCount ? kChunkHeaderBytes + plan.layout.binarySize : 0);
    if (plan.fileSize > kMostGlbBytes)
        contents.problem = "is too large for a binary glTF file (more than 4 GiB)";
    return plan;
}

// Gathers small pieces into blocks for the sink.
struct BlockWriter {
    static constexpr std::size_t kBlockSize = 64 * 1024;
    BlockSink sink;
    std::unique_ptr<std::uint8_t[]> block{new std::uint8_t[kBlockSize]};
    std::size_t used = 0;
    bool ok = true;

    void put(const void* data, std::size_t size)
    {
        if (used + size > kBlockSize)
            flush();
        std::memcpy(block.get() + used, data, size);
        used += size;
    }
    void putU32(std::uint32_t value) { put(&value, 4); }
    // Room for size more bytes in the block (at most kBlockSize), to be filled by the caller.
    std::uint8_t* room(std::size_t size)
    {
        if (used + size > kBlockSize)
            flush();
        std::uint8_t* at = block.get() + used;
        used += size;
        return at;
    }
    void putZeros(std::size_t count)
    {
        const std::uint8_t zeros[4] = {0, 0, 0, 0};
        put(zeros, count);
    }
    void flush()
    {
        if (ok && used)
            ok = sink.write(sink.context, block.get(), used);
        used = 0;
    }
    // A large block the caller holds, passed on as it is.
    void putLarge(const void* data, std::size_t size)
    {
        flush();
        if (ok && size)
            ok = sink.write(sink.context, data, size);
    }
};

// Writes the planned file: the header, the JSON chunk, and the binary chunk.
bool emitGlb(const GlbPlan& plan, const Mesh& mesh, const std::vector<std::uint8_t>* png, BlockSink sink)
{
    BlockWriter out{sink};
    out.putU32(kGlbMagic);
    out.putU32(kGlbVersion);
    out.putU32(static_cast<std::uint32_t>(plan.fileSize));
    out.putU32(static_cast<std::uint32_t>(plan.json.size()));
    out.putU32(kJsonChunkType);
    out.putLarge(plan.json.data(), plan.json.size());
    if (mesh.vertices.empty()) {
        out.flush();
        return out.ok;
    }
    const GlbLayout& layout = plan.layout;
    out.putU32(static_cast<std::uint32_t>(layout.binarySize));
    out.putU32(kBinaryChunkType);

    // The vertex arrays go into the blocks a run of vertices at a time.
    constexpr std::size_t kVerticesAtOnce = 4096;
    const std::size_t vertexCount = mesh.vertices.size();
    for (std::size_t first = 0; first < vertexCount; first += kVerticesAtOnce) {
        const std::size_t count = std::min(kVerticesAtOnce, vertexCount - first);
        std::uint8_t* at = out.room(count * 12);
        for (std::size_t i = first; i < first + count; ++i, at += 12) {
            const Vec3 turned = gltfPosition(mesh.vertices[i]);
            const float p[3] = {static_cast<float>(turned.x), static_cast<float>(turned.y), static_cast<float>(turned.z)};
            std::memcpy(at, p, 12);
        }
    }
    const FloatArray replaced = zeroNormalsReplaced(mesh, plan.triangles);
    for (std::size_t first = 0; first < vertexCount; first += kVerticesAtOnce) {
        const std::size_t count = std::min(kVerticesAtOnce, vertexCount - first);
        std::uint8_t* at = out.room(count * 12);
        for (std::size_t i = first; i < first + count; ++i, at += 12) {
            float unit[3];
            if (!unitNormal(mesh.vertices[i], unit))
                std::memcpy(unit, replaced.data() + 3 * i, 12);
            std::memcpy(at, unit, 12);
        }
    }
    if (plan.contents.textured) {
        // glTF's (0, 0) is the image's top left, and so is the viewer's: the first row of the
        // texture (the PNG's top row) is v = 0. The coordinates go in as they are.
        for (std::size_t first = 0; first < vertexCount; first += kVerticesAtOnce) {
            const std::size_t count = std::min(kVerticesAtOnce, vertexCount - first);
            std::uint8_t* at = out.room(count * 8);
            for (std::size_t i = first; i < first + count; ++i, at += 8) {
                const float t[2] = {mesh.vertices[i].u, mesh.vertices[i].v};
                std::memcpy(at, t, 8);
            }
        }
    }
    // The triangles a run at a time, as the first pass wound them.
    const std::size_t indexCount = plan.triangles.indexCount;
    const std::size_t indexSize = layout.wideIndices ? 4 : 2;
    std::size_t nextTriangle = 0;
    for (std::size_t first = 0; first < indexCount; first += 3 * kVerticesAtOnce) {
        const std::size_t count = std::min(3 * kVerticesAtOnce, indexCount - first);
        std::uint8_t* at = out.room(count * indexSize);
        nextTriangle = forWrittenTriangles(mesh, plan.triangles, nextTriangle, count, [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
            for (std::uint32_t index : {a, b, c}) {
                if (layout.wideIndices) {
                    std::memcpy(at, &index, 4);
                } else {
                    const std::uint16_t narrow = static_cast<std::uint16_t>(index);
                    std::memcpy(at, &narrow, 2);
                }
                at += indexSize;
            }
        });
    }
    const std::uint64_t indexBytes = layout.indexCount * (layout.wideIndices ? 4 : 2);
    out.putZeros(static_cast<std::size_t>(paddedTo4(indexBytes) - indexBytes));
    if (plan.contents.textured) {
        out.putLarge(png->data(), png->size());
        out.putZeros(static_cast<std::size_t>(paddedTo4(png->size()) - png->size()));
    }
    out.flush();
    return out.ok;
}

} // namespace

GlbLayout planGlbLayout(std::uint64_t vertexCount, std::uint64_t indexCount, bool wideIndices, std::uint64_t pngSize)
{
    GlbLayout layout;
    layout.vertexCount = vertexCount;
    layout.indexCount = indexCount;
    layout.wideIndices = wideIndices;
    layout.pngSize = pngSize;
    // Counts come from a file of at most 2^64 bytes: vertexCount < 2^62 and indexCount < 2^63
    // keep every sum below in range.
    layout.positionsOffset = 0;
    layout.normalsOffset = vertexCount * 12;
    layout.texCoordsOffset = layout.normalsOffset + vertexCount * 12;
    layout.indicesOffset = pngSize ? layout.texCoordsOffset + vertexCount * 8 : layout.texCoordsOffset;
    layout.imageOffset = layout.indicesOffset + paddedTo4(indexCount * (wideIndices ? 4 : 2));
    layout.binarySize = layout.imageOffset + paddedTo4(pngSize);
    return layout;
}

GlbContents buildGlb(const Mesh& mesh, const std::vector<std::uint8_t>* png, std::vector<std::uint8_t>& out)
{
    out.clear();
    const GlbPlan plan = planGlb(mesh, png);
    if (plan.contents.problem)
        return plan.contents;
    out.reserve(static_cast<std::size_t>(plan.fileSize));
    emitGlb(plan, mesh, png, appendingSink(out));
    return plan.contents;
}

GlbWriteResult writeGlbFile(const Mesh& mesh, const std::vector<std::uint8_t>* png, const plat::FilePath& path)
{
    GlbWriteResult result;
    const GlbPlan plan = planGlb(mesh, png);
    result.contents = plan.contents;
    if (plan.contents.problem)
        return result;
    result.written = writeReplacing(path, [&](BlockSink sink) { return emitGlb(plan, mesh, png, sink); });
    return result;
}
