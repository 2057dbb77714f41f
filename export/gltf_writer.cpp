// The glTF writer. The binary chunk holds the positions, normals, texture coordinates, indices and
// the PNG one after another; the JSON chunk describes them. Both are built straight into the
// file's bytes, whose layout follows from the counts alone.
#include "export/gltf_writer.h"

#include "platform/ansi_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

std::uint64_t paddedTo4(std::uint64_t size)
{
    return (size + 3) / 4 * 4;
}

void putU32(std::uint8_t* out, std::uint32_t value)
{
    std::memcpy(out, &value, 4);
}

// The JSON text, appended piece by piece.
struct Json {
    std::string text;

    Json& operator<<(const char* piece)
    {
        text += piece;
        return *this;
    }
    Json& operator<<(const std::string& piece)
    {
        text += piece;
        return *this;
    }
    Json& operator<<(std::uint64_t value)
    {
        char digits[24];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        return *this;
    }
    Json& operator<<(int value) { return *this << static_cast<std::uint64_t>(value); }
    // A float as the shortest decimal that reads back as the same double, so that a reader that
    // widens the stored float to double finds the very value: POSITION's bounds must be exact.
    Json& operator<<(float value)
    {
        char digits[32];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<double>(value)).ptr);
        return *this;
    }
    // A "name" member, between before and after, unless the name is empty. The program's text
    // (its ANSI code page) goes into the JSON string as UTF-8.
    void named(const std::string& name, const char* before, const char* after = "")
    {
        if (name.empty())
            return;
        text += before;
        text += "\"name\":\"";
        for (char c : plat::ansiToUtf8(name.c_str())) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
        text += after;
    }
};

struct Vec3 {
    double x, y, z;
};

double lengthOf(Vec3 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// A vertex's position and normal in glTF's axes.
Vec3 glPosition(const VertexRecord& v)
{
    return {v.x, v.z, -static_cast<double>(v.y)};
}

Vec3 glNormal(const VertexRecord& v)
{
    return {v.nx, v.nz, -static_cast<double>(v.ny)};
}

// The unit normal of triangle a, b, c (counter-clockwise is its front, as in glTF), or a
// length of 0 when it has no area or its size overflows.
Vec3 faceNormal(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c)
{
    const Vec3 pa = glPosition(a), pb = glPosition(b), pc = glPosition(c);
    const Vec3 e1{pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, e2{pc.x - pa.x, pc.y - pa.y, pc.z - pa.z};
    const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const double length = lengthOf(n);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {n.x / length, n.y / length, n.z / length};
}

// glTF wants unit normals, while the viewer keeps the decoded ones at about half length: each is
// scaled to length 1. A zero normal has no direction to keep; it takes that of the first triangle
// that uses the vertex (as glTF readers light a mesh without normals), else up.
std::vector<float> unitNormals(const Mesh& mesh, const std::vector<std::uint16_t>& triangles)
{
    const std::size_t n = mesh.vertices.size();
    std::vector<float> out(3 * n);
    std::vector<std::uint8_t> zero;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 normal = glNormal(mesh.vertices[i]);
        const double length = lengthOf(normal);
        if (length == 0) {
            if (zero.empty())
                zero.assign(n, 0);
            zero[i] = 1;
            continue;
        }
        out[3 * i] = static_cast<float>(normal.x / length);
        out[3 * i + 1] = static_cast<float>(normal.y / length);
        out[3 * i + 2] = static_cast<float>(normal.z / length);
    }
    if (zero.empty())
        return out;
    for (std::size_t i = 0; i < n; ++i)
        if (zero[i])
            out[3 * i + 1] = 1; // up, unless a triangle gives a direction below
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint16_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (!zero[a] && !zero[b] && !zero[c])
            continue;
        const Vec3 face = faceNormal(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]);
        if (face.x == 0 && face.y == 0 && face.z == 0)
            continue;
        for (std::uint16_t k : {a, b, c})
            if (zero[k]) {
                zero[k] = 0;
                out[3 * k] = static_cast<float>(face.x);
                out[3 * k + 1] = static_cast<float>(face.y);
                out[3 * k + 2] = static_cast<float>(face.z);
            }
    }
    return out;
}

// Whether the triangle's front (counter-clockwise, as glTF has it) faces away from the side its
// vertex normals point to. The turn from the model's axes to glTF's keeps that answer.
bool facesAgainstNormals(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c)
{
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double normals[3] = {double(a.nx) + b.nx + c.nx, double(a.ny) + b.ny + c.ny, double(a.nz) + b.nz + c.nz};
    return face[0] * normals[0] + face[1] * normals[1] + face[2] * normals[2] < 0;
}

// The triangles to write: the mesh's whole triangles, less those that name one vertex twice (they
// have no area, so the viewer draws nothing of them; glTF's validator would point them out). The
// viewer culls no faces and lights both sides with the normals as stored, whichever way a triangle
// is wound; glTF lights a triangle's back with its normals reversed. So each triangle is wound to
// face where its normals point, and the file is double-sided.
std::vector<std::uint16_t> wholeTriangles(const Mesh& mesh, GlbContents& contents)
{
    const std::size_t count = mesh.vertices.empty() ? 0 : mesh.indices.size() / 3 * 3;
    std::vector<std::uint16_t> kept(count);
    std::size_t n = 0;
    const std::uint16_t* index = mesh.indices.data();
    const VertexRecord* vertex = mesh.vertices.data();
    for (std::size_t t = 0; t < count; t += 3) {
        const std::uint16_t a = index[t], b = index[t + 1], c = index[t + 2];
        if (a == b || b == c || a == c)
            continue;
        const bool turn = facesAgainstNormals(vertex[a], vertex[b], vertex[c]);
        contents.trianglesTurned += turn;
        kept[n] = a;
        kept[n + 1] = turn ? c : b;
        kept[n + 2] = turn ? b : c;
        n += 3;
    }
    contents.trianglesWithoutArea = (count - n) / 3;
    kept.resize(n);
    return kept;
}

// One bufferView.
void addView(Json& views, std::uint64_t offset, std::uint64_t length, int target)
{
    if (views.text.size() > 1)
        views << ",";
    views << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << length;
    if (target)
        views << ",\"target\":" << target;
    views << "}";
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
    GlbContents contents;
    const std::uint64_t vertexCount = mesh.vertices.size();
    const std::vector<std::uint16_t> triangles = wholeTriangles(mesh, contents);
    const std::uint64_t indexCount = triangles.size();
    contents.triangles = indexCount / 3;
    const bool textured = png && !png->empty() && vertexCount;
    contents.textured = textured;
    bool wide = false;
    for (std::uint64_t i = 0; i < indexCount && !wide; ++i)
        wide = triangles[i] == kPrimitiveRestart16;
    const GlbLayout layout = planGlbLayout(vertexCount, indexCount, wide, textured ? png->size() : 0);

    // Positions first: their bounds go into the JSON, and a coordinate that is not a number
    // (or infinite) has no place in the file.
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    std::vector<float> positions(3 * vertexCount);
    for (std::uint64_t i = 0; i < vertexCount; ++i) {
        const VertexRecord& v = mesh.vertices[i];
        const float p[3] = {v.x, v.z, -v.y};
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) {
                contents.problem = "has a vertex position that is not a finite number";
                return contents;
            }
            low[k] = i == 0 || p[k] < low[k] ? p[k] : low[k];
            high[k] = i == 0 || p[k] > high[k] ? p[k] : high[k];
        }
        std::memcpy(&positions[3 * i], p, sizeof p);
    }

    const std::string name = nameWithoutSuffix(mesh.name);
    Json json;
    json << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Vantorel " VANTOREL_VERSION "\"},\"scene\":0,\"scenes\":[{";
    if (vertexCount)
        json << "\"nodes\":[0]";
    json << "}]";
    Json accessors, views;
    accessors << "[";
    views << "[";
    if (vertexCount) {
        json << ",\"nodes\":[{\"mesh\":0";
        json.named(name, ",");
        json << "}],\"meshes\":[{";
        json.named(name, "", ",");
        json << "\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1";
        if (textured)
            json << ",\"TEXCOORD_0\":2";
        json << "}";
        int next = textured ? 3 : 2;
        if (indexCount)
            json << ",\"indices\":" << next++;
        json << ",\"material\":0,\"mode\":" << (indexCount ? kModeTriangles : kModePoints) << "}]}]";
        json << ",\"materials\":[{";
        json.named(name, "", ",");
        json << "\"pbrMetallicRoughness\":{";
        if (textured)
            json << "\"baseColorTexture\":{\"index\":0},";
        // The viewer culls no faces: a triangle shows from both sides, whichever way it is wound.
        json << "\"metallicFactor\":0,\"roughnessFactor\":1},\"alphaMode\":\"OPAQUE\",\"doubleSided\":true}]";

        accessors << "{\"bufferView\":0,\"componentType\":" << kFloat << ",\"count\":" << vertexCount
                  << ",\"type\":\"VEC3\",\"min\":[" << low[0] << "," << low[1] << "," << low[2] << "],\"max\":["
                  << high[0] << "," << high[1] << "," << high[2] << "]}";
        accessors << ",{\"bufferView\":1,\"componentType\":" << kFloat << ",\"count\":" << vertexCount << ",\"type\":\"VEC3\"}";
        addView(views, layout.positionsOffset, vertexCount * 12, kArrayBuffer);
        addView(views, layout.normalsOffset, vertexCount * 12, kArrayBuffer);
        int view = 2;
        if (textured) {
            accessors << ",{\"bufferView\":2,\"componentType\":" << kFloat << ",\"count\":" << vertexCount << ",\"type\":\"VEC2\"}";
            addView(views, layout.texCoordsOffset, vertexCount * 8, kArrayBuffer);
            view = 3;
        }
        if (indexCount) {
            accessors << ",{\"bufferView\":" << view++ << ",\"componentType\":" << (wide ? kUnsignedInt : kUnsignedShort)
                      << ",\"count\":" << indexCount << ",\"type\":\"SCALAR\"}";
            addView(views, layout.indicesOffset, indexCount * (wide ? 4 : 2), kElementArrayBuffer);
        }
        if (textured) {
            addView(views, layout.imageOffset, png->size(), 0);
            // The viewer's texture: linear filtering both ways, no mip-maps, repeating (GL's default).
            json << ",\"textures\":[{\"sampler\":0,\"source\":0}],\"samplers\":[{\"magFilter\":" << kLinear
                 << ",\"minFilter\":" << kLinear << "}],\"images\":[{\"bufferView\":" << view
                 << ",\"mimeType\":\"image/png\"}]";
        }
        accessors << "]";
        views << "]";
        json << ",\"accessors\":" << accessors.text << ",\"bufferViews\":" << views.text << ",\"buffers\":[{\"byteLength\":"
             << layout.binarySize << "}]";
    }
    json << "}";

    const std::uint64_t jsonSize = paddedTo4(json.text.size());
    const std::uint64_t total =
        kFileHeaderBytes + kChunkHeaderBytes + jsonSize + (vertexCount ? kChunkHeaderBytes + layout.binarySize : 0);
    if (total > kMostGlbBytes || total > std::numeric_limits<std::size_t>::max()) {
        contents.problem = "is too large for a binary glTF file (more than 4 GiB)";
        return contents;
    }

    out.assign(static_cast<std::size_t>(total), 0);
    std::uint8_t* p = out.data();
    putU32(p, kGlbMagic);
    putU32(p + 4, kGlbVersion);
    putU32(p + 8, static_cast<std::uint32_t>(total));
    putU32(p + 12, static_cast<std::uint32_t>(jsonSize));
    putU32(p + 16, kJsonChunkType);
    std::memcpy(p + 20, json.text.data(), json.text.size());
    std::memset(p + 20 + json.text.size(), ' ', jsonSize - json.text.size()); // the JSON chunk's padding
    if (!vertexCount)
        return contents;

    std::uint8_t* chunk = p + 20 + jsonSize;
    putU32(chunk, static_cast<std::uint32_t>(layout.binarySize));
    putU32(chunk + 4, kBinaryChunkType);
    std::uint8_t* bin = chunk + kChunkHeaderBytes;
    std::memcpy(bin + layout.positionsOffset, positions.data(), vertexCount * 12);
    const std::vector<float> normals = unitNormals(mesh, triangles);
    std::memcpy(bin + layout.normalsOffset, normals.data(), vertexCount * 12);
    if (textured) {
        // glTF's (0, 0) is the image's top left, and so is the viewer's: the first row of the
        // texture (the PNG's top row) is v = 0. The coordinates go in as they are.
        std::uint8_t* at = bin + layout.texCoordsOffset;
        for (const VertexRecord& v : mesh.vertices) {
            std::memcpy(at, &v.u, 4);
            std::memcpy(at + 4, &v.v, 4);
            at += 8;
        }
        std::memcpy(bin + layout.imageOffset, png->data(), png->size());
    }
    if (wide) {
        std::uint8_t* at = bin + layout.indicesOffset;
        for (std::uint64_t i = 0; i < indexCount; ++i, at += 4) {
            const std::uint32_t index = triangles[i];
            std::memcpy(at, &index, 4);
        }
    } else if (indexCount) {
        std::memcpy(bin + layout.indicesOffset, triangles.data(), indexCount * 2);
    }
    return contents;
}

GlbWriteResult writeGlbFile(const Mesh& mesh, const std::vector<std::uint8_t>* png, const plat::FilePath& path)
{
    GlbWriteResult result;
    std::vector<std::uint8_t> bytes;
    result.contents = buildGlb(mesh, png, bytes);
    if (!result.contents.problem)
        result.written = plat::replaceFileContents(path, bytes.data(), bytes.size());
    return result;
}
