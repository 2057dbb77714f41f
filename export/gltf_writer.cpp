// The glTF writer. The binary chunk holds the positions, normals, texture coordinates, indices and
// the PNG one after another; the JSON chunk describes them. A first pass over the mesh finds what
// the JSON needs (bounds, counts, index size); then the file is written out in blocks, straight
// from the mesh, with no copy of its arrays.
#include "export/gltf_writer.h"

#include "platform/ansi_text.h"

#include <bit>
#include <charconv>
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

std::uint64_t paddedTo4(std::uint64_t size)
{
    return (size + 3) / 4 * 4;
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

// A zero normal has no direction to keep; it takes that of the first triangle (as written) that
// uses the vertex and has an area, as glTF readers light a mesh without normals, else up. Only
// the entries of vertices with a zero normal are meaningful.
std::vector<float> zeroNormalDirections(const Mesh& mesh, const std::vector<std::uint8_t>& zero, const std::uint16_t* triangles,
                                        std::size_t indexCount)
{
    std::vector<float> out(3 * mesh.vertices.size());
    std::vector<std::uint8_t> pending = zero;
    for (std::size_t i = 0; i < pending.size(); ++i)
        out[3 * i + 1] = 1;
    for (std::size_t t = 0; t + 2 < indexCount; t += 3) {
        const std::uint16_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (!pending[a] && !pending[b] && !pending[c])
            continue;
        const Vec3 face = faceNormal(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c]);
        if (face.x == 0 && face.y == 0 && face.z == 0)
            continue;
        for (std::uint16_t k : {a, b, c})
            if (pending[k]) {
                pending[k] = 0;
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

// The viewer culls no faces and lights both sides of a triangle with the normals as stored,
// whichever way it is wound; glTF lights a triangle's back with its normals reversed. So each
// triangle is wound to face where its normals point (and the material is double-sided). A
// triangle that names one vertex twice has no area: the viewer draws nothing of it, and it is
// left out (glTF's validator would point it out).
bool hasArea(const std::uint16_t* t)
{
    return t[0] != t[1] && t[1] != t[2] && t[0] != t[2];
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


// Where the file's bytes go, in blocks.
struct ByteSink {
    bool (*write)(void* context, const void* data, std::size_t size);
    void* context;
};

// What the first pass found, and the JSON it wrote from it.
struct GlbPlan {
    GlbContents contents;
    GlbLayout layout;
    std::string json; // padded with spaces to a multiple of 4
    std::uint64_t fileSize = 0;
    std::vector<std::uint8_t> zeroNormal; // per vertex, when any normal is zero
};

GlbPlan planGlb(const Mesh& mesh, const std::vector<std::uint8_t>* png)
{
    GlbPlan plan;
    GlbContents& contents = plan.contents;
    const std::uint64_t vertexCount = mesh.vertices.size();
    const std::size_t wholeIndices = vertexCount ? mesh.indices.size() / 3 * 3 : 0;
    std::uint64_t indexCount = 0;
    bool wide = false;
    for (std::size_t t = 0; t < wholeIndices; t += 3) {
        const std::uint16_t* triangle = mesh.indices.data() + t;
        if (!hasArea(triangle))
            continue;
        indexCount += 3;
        wide = wide || triangle[0] == kPrimitiveRestart16 || triangle[1] == kPrimitiveRestart16 || triangle[2] == kPrimitiveRestart16;
    }
    contents.triangles = indexCount / 3;
    contents.trianglesWithoutArea = (wholeIndices - indexCount) / 3;
    contents.wideIndices = wide;
    contents.textured = png && !png->empty() && vertexCount;
    const GlbLayout layout = plan.layout = planGlbLayout(vertexCount, indexCount, wide, contents.textured ? png->size() : 0);

    // The positions' bounds go into the JSON; a coordinate that is not a number (or infinite)
    // has no place in the file.
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::uint64_t i = 0; i < vertexCount; ++i) {
        const VertexRecord& v = mesh.vertices[i];
        const float p[3] = {v.x, v.z, -v.y};
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) {
                contents.problem = "has a vertex position that is not a finite number";
                return plan;
            }
            low[k] = i == 0 || p[k] < low[k] ? p[k] : low[k];
            high[k] = i == 0 || p[k] > high[k] ? p[k] : high[k];
        }
        if (v.nx == 0 && v.ny == 0 && v.nz == 0) {
            if (plan.zeroNormal.empty())
                plan.zeroNormal.assign(vertexCount, 0);
            plan.zeroNormal[i] = 1;
        }
    }

    const bool textured = contents.textured;
    const std::string name = nameWithoutSuffix(mesh.name);
    Json json;
    json << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Vantorel " VANTOREL_VERSION "\"},\"scene\":0,\"scenes\":[{";
    if (vertexCount)
        json << "\"nodes\":[0]";
    json << "}]";
    if (vertexCount) {
        json << ",\"nodes\":[{\"mesh\":0";
        json.named(name, ",");
        json << "}],\"meshes\":[{";
        json.named(name, "", ",");
        json << "\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1";
        if (textured)
            json << ",\"TEXCOORD_0\":2";
        json << "}";
        if (indexCount)
            json << ",\"indices\":" << (textured ? 3 : 2);
        json << ",\"material\":0,\"mode\":" << (indexCount ? kModeTriangles : kModePoints) << "}]}]";
        json << ",\"materials\":[{";
        json.named(name, "", ",");
        json << "\"pbrMetallicRoughness\":{";
        if (textured)
            json << "\"baseColorTexture\":{\"index\":0},";
        json << "\"metallicFactor\":0,\"roughnessFactor\":1},\"alphaMode\":\"OPAQUE\",\"doubleSided\":true}]";

        Json accessors, views;
        accessors << "[{\"bufferView\":0,\"componentType\":" << kFloat << ",\"count\":" << vertexCount
                  << ",\"type\":\"VEC3\",\"min\":[" << low[0] << "," << low[1] << "," << low[2] << "],\"max\":["
                  << high[0] << "," << high[1] << "," << high[2] << "]}";
        accessors << ",{\"bufferView\":1,\"componentType\":" << kFloat << ",\"count\":" << vertexCount << ",\"type\":\"VEC3\"}";
        views << "[";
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
        json << ",\"accessors\":" << accessors.text << "],\"bufferViews\":" << views.text << "],\"buffers\":[{\"byteLength\":"
             << layout.binarySize << "}]";
    }
    json << "}";
    plan.json = std::move(json.text);
    plan.json.resize(paddedTo4(plan.json.size()), ' '); // the JSON chunk's padding

    plan.fileSize = kFileHeaderBytes + kChunkHeaderBytes + plan.json.size() + (vertexCount ? kChunkHeaderBytes + layout.binarySize : 0);
    if (plan.fileSize > kMostGlbBytes)
        contents.problem = "is too large for a binary glTF file (more than 4 GiB)";
    return plan;
}

// Gathers small pieces into blocks for the sink.
struct BlockWriter {
    static constexpr std::size_t kBlockSize = 64 * 1024;
    ByteSink sink;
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

// Writes the planned file: the header, the JSON chunk, and the binary chunk straight from the mesh.
bool emitGlb(const GlbPlan& plan, const Mesh& mesh, const std::vector<std::uint8_t>* png, ByteSink sink)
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

    for (const VertexRecord& v : mesh.vertices) {
        const float p[3] = {v.x, v.z, -v.y};
        out.put(p, sizeof p);
    }
    const std::uint16_t* indices = mesh.indices.data();
    const std::size_t wholeIndices = mesh.indices.size() / 3 * 3;
    std::vector<float> fallback;
    if (!plan.zeroNormal.empty()) {
        // The directions of zero normals come from the triangles as they will be written.
        std::vector<std::uint16_t> written;
        for (std::size_t t = 0; t < wholeIndices; t += 3) {
            const std::uint16_t* triangle = indices + t;
            if (!hasArea(triangle))
                continue;
            const bool turn = facesAgainstNormals(mesh.vertices[triangle[0]], mesh.vertices[triangle[1]], mesh.vertices[triangle[2]]);
            written.insert(written.end(), {triangle[0], turn ? triangle[2] : triangle[1], turn ? triangle[1] : triangle[2]});
        }
        fallback = zeroNormalDirections(mesh, plan.zeroNormal, written.data(), written.size());
    }
    // glTF wants unit normals, while the viewer keeps the decoded ones at about half length.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3 normal = glNormal(mesh.vertices[i]);
        const double length = lengthOf(normal);
        if (length == 0) {
            out.put(&fallback[3 * i], 12);
            continue;
        }
        const float n[3] = {static_cast<float>(normal.x / length), static_cast<float>(normal.y / length),
                            static_cast<float>(normal.z / length)};
        out.put(n, sizeof n);
    }
    if (plan.contents.textured) {
        // glTF's (0, 0) is the image's top left, and so is the viewer's: the first row of the
        // texture (the PNG's top row) is v = 0. The coordinates go in as they are.
        for (const VertexRecord& v : mesh.vertices) {
            const float t[2] = {v.u, v.v};
            out.put(t, sizeof t);
        }
    }
    for (std::size_t t = 0; t < wholeIndices; t += 3) {
        const std::uint16_t* triangle = indices + t;
        if (!hasArea(triangle))
            continue;
        const bool turn = facesAgainstNormals(mesh.vertices[triangle[0]], mesh.vertices[triangle[1]], mesh.vertices[triangle[2]]);
        const std::uint16_t a = triangle[0], b = turn ? triangle[2] : triangle[1], c = turn ? triangle[1] : triangle[2];
        if (plan.contents.wideIndices) {
            const std::uint32_t wide[3] = {a, b, c};
            out.put(wide, sizeof wide);
        } else {
            const std::uint16_t narrow[3] = {a, b, c};
            out.put(narrow, sizeof narrow);
        }
    }
    const std::uint64_t indexBytes = plan.contents.triangles * 3 * (plan.contents.wideIndices ? 4 : 2);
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
    auto append = [](void* context, const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
        return true;
    };
    emitGlb(plan, mesh, png, ByteSink{append, &out});
    return plan.contents;
}

GlbWriteResult writeGlbFile(const Mesh& mesh, const std::vector<std::uint8_t>* png, const plat::FilePath& path)
{
    GlbWriteResult result;
    const GlbPlan plan = planGlb(mesh, png);
    result.contents = plan.contents;
    if (plan.contents.problem)
        return result;
    plat::Replacement* file = plat::beginReplacement(path, &result.written);
    if (!file)
        return result;
    auto write = [](void* context, const void* data, std::size_t size) {
        return plat::writeReplacement(static_cast<plat::Replacement*>(context), data, size);
    };
    emitGlb(plan, mesh, png, ByteSink{write, file});
    result.written = plat::commitReplacement(file); // a failed block write makes this fail and drop the file
    return result;
}
