// The OBJ writer. Formats into a block buffer with the exact number formatting of
// export/number_format.cpp and hands full blocks to a sink (a file being replaced, or memory).
#include "export/obj_writer.h"

#include "export/number_format.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The longest line: "vn " and three "%f" texts of floats widened to double (each at most
// 47 bytes: "-", 39 integer digits, the point, six decimals), spaces and CR LF; faces are shorter.
constexpr std::size_t kMaxLineChars = 3 + 3 * 48 + 2;
constexpr std::size_t kBlockSize = 256 * 1024;

// "k/k/k" for one face corner, padded so it can be copied as a fixed 24 bytes.
struct Corner {
    char text[23];
    unsigned char length;
};
static_assert(sizeof(Corner) == 24);

void makeCorner(std::uint32_t index, Corner& corner)
{
    char* p = corner.text;
    char* numberEnd = formatUnsigned(index + 1u, p);
    const std::size_t n = static_cast<std::size_t>(numberEnd - p);
    p = numberEnd;
    *p++ = '/';
    std::memcpy(p, corner.text, n);
    p += n;
    *p++ = '/';
    std::memcpy(p, corner.text, n);
    p += n;
    corner.length = static_cast<unsigned char>(p - corner.text);
}

// A block buffer with room for one more line past its nominal size.
struct BlockWriter {
    ObjSink sink;
    std::unique_ptr<char[]> block{new char[kBlockSize + kMaxLineChars + sizeof(Corner) * 3]};
    char* out = block.get();
    bool ok = true;

    // Called before each line: passes the block on once it is full.
    char* lineStart()
    {
        if (out - block.get() >= static_cast<std::ptrdiff_t>(kBlockSize))
            flush();
        return out;
    }
    void flush()
    {
        const std::size_t size = static_cast<std::size_t>(out - block.get());
        if (ok && size)
            ok = sink.flush(sink.context, block.get(), size);
        out = block.get();
    }
};

char* putLineEnd(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

} // namespace

bool formatObj(const Mesh& mesh, const ObjExtras& extras, ObjSink sink)
{
    BlockWriter writer{sink};
    for (const VertexRecord& vertex : mesh.vertices) {
        char* out = writer.lineStart();
        *out++ = 'v';
        *out++ = ' ';
        out = formatFixed6(vertex.x, out);
        *out++ = ' ';
        out = formatFixed6(vertex.y, out);
        *out++ = ' ';
        out = formatFixed6(vertex.z, out);
        writer.out = putLineEnd(out);
    }
    for (const VertexRecord& vertex : mesh.vertices) {
        char* out = writer.lineStart();
        std::memcpy(out, "vt ", 3);
        out = formatFixed6(vertex.u, out + 3);
        *out++ = ' ';
        out = formatFixed6(1.0 - static_cast<double>(vertex.v), out);
        writer.out = putLineEnd(out);
    }
    for (const VertexRecord& vertex : mesh.vertices) {
        char* out = writer.lineStart();
        std::memcpy(out, "vn ", 3);
        out = formatFixed6(vertex.nx, out + 3);
        *out++ = ' ';
        out = formatFixed6(vertex.ny, out);
        *out++ = ' ';
        out = formatFixed6(vertex.nz, out);
        writer.out = putLineEnd(out);
    }
    writer.flush();
    if (writer.ok && !extras.beforeFaces.empty())
        writer.ok = sink.flush(sink.context, extras.beforeFaces.data(), extras.beforeFaces.size());

    const std::size_t faceCount = mesh.indices.size() / 3;
    if (faceCount) {
        // Each index k is printed as "k+1/k+1/k+1": make that text once per vertex, then copy it.
        const std::size_t tableSize = std::min<std::size_t>(mesh.vertices.size(), 65536);
        std::unique_ptr<Corner[]> corners(new Corner[tableSize ? tableSize : 1]);
        for (std::size_t k = 0; k < tableSize; ++k)
            makeCorner(static_cast<std::uint32_t>(k), corners[k]);
        const std::uint16_t* index = mesh.indices.data();
        for (std::size_t face = 0; face < faceCount; ++face, index += 3) {
            char* out = writer.lineStart();
            *out++ = 'f';
            for (int corner = 0; corner < 3; ++corner) {
                Corner spare;
                const Corner* c = &spare;
                if (index[corner] < tableSize)
                    c = &corners[index[corner]];
                else
                    makeCorner(index[corner], spare); // an index past the vertices is printed all the same
                *out++ = ' ';
                std::memcpy(out, c->text, sizeof c->text); // a fixed-size copy; the tail is overwritten
                out += c->length;
            }
            writer.out = putLineEnd(out);
        }
    }
    writer.flush();
    return writer.ok;
}

std::string formatObj(const Mesh& mesh, const ObjExtras& extras)
{
    std::string text;
    auto append = [](void* context, const char* data, std::size_t size) {
        static_cast<std::string*>(context)->append(data, size);
        return true;
    };
    formatObj(mesh, extras, ObjSink{append, &text});
    return text;
}

plat::WriteStatus writeObjFile(const Mesh& mesh, const plat::FilePath& path, const ObjExtras& extras)
{
    plat::WriteStatus status;
    plat::Replacement* file = plat::beginReplacement(path, &status);
    if (!file)
        return status;
    auto write = [](void* context, const char* data, std::size_t size) {
        return plat::writeReplacement(static_cast<plat::Replacement*>(context), data, size);
    };
    formatObj(mesh, extras, ObjSink{write, file});
    return plat::commitReplacement(file); // a failed block write makes this fail and drop the file
}

std::string objExportPath(const std::string& meshName)
{
    return "Content\\Export\\" + nameWithoutSuffix(meshName) + ".obj";
}

void Mesh::exportMeshAsObj() const
{
    // The viewer reports nothing when the export fails; the earlier file stays as it was.
    writeObjFile(*this, plat::programPath(objExportPath(name)));
}
