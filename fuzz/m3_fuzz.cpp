// Fuzz target for the M3 reader and the OBJ writer: any bytes must decode, from memory and from a
// file alike, into a mesh whose indices all name existing vertices, and that mesh must format as
// OBJ text that does too, in memory and in the written file alike (the file-layer halves on the
// share of inputs fuzzThroughFiles picks).
#include "export/obj_writer.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_file.h"
#include "model/mesh.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Mesh mesh;
    const M3ReadReport report = readM3GeometryFromMemory(mesh, data, size);
    FUZZ_CHECK(report.opened);
    FUZZ_CHECK(report.headerComplete == (size >= 12));
    FUZZ_CHECK(mesh.vertices.size() == mesh.vertexCount);
    FUZZ_CHECK(mesh.indices.size() == mesh.indexCount);
    // Decoded vertices are 32 bytes from at least 36 stored ones, so the file bounds the arrays.
    FUZZ_CHECK(static_cast<std::uint64_t>(mesh.vertexCount) * 36 <= size);
    FUZZ_CHECK(static_cast<std::uint64_t>(mesh.indexCount) * 2 <= size);
    for (std::uint16_t index : mesh.indices)
        FUZZ_CHECK(index < mesh.vertexCount);
    // A damaged file always has a phrase for the converter's warning; a sound one has none.
    const bool damaged = !report.headerComplete || report.indexTruncated || report.vertexArrayOutside ||
                         report.indexArrayOutside || report.indicesDropped;
    FUZZ_CHECK((report.problem() != nullptr) == damaged);

    // The export of that mesh: one v, vt and vn line per vertex, one f line per whole triple,
    // and no face number above the vertex count. Inputs of odd size get the converter's
    // material lines, which come once, before the faces.
    const ObjExtras extras{size % 2 ? "mtllib fuzz.mtl\r\nusemtl fuzz\r\n" : ""};
    const std::string text = formatObj(mesh, extras);
    std::size_t vLines = 0, fLines = 0, materialLines = 0;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t end = text.find("\r\n", lineStart);
        FUZZ_CHECK(end != std::string::npos); // every line ends in CR LF
        if (text.compare(lineStart, 2, "v ") == 0)
            ++vLines;
        if (text.compare(lineStart, 7, "usemtl ") == 0) {
            FUZZ_CHECK(fLines == 0);
            ++materialLines;
        }
        if (text.compare(lineStart, 2, "f ") == 0) {
            ++fLines;
            const char* p = text.c_str() + lineStart + 2;
            for (int number = 0; number < 9; ++number) {
                char* after = nullptr;
                unsigned long value = std::strtoul(p, &after, 10);
                FUZZ_CHECK(after != p && value >= 1 && value <= mesh.vertexCount);
                p = after + 1; // past '/', ' ' or the CR
            }
        }
        lineStart = end + 2;
    }
    FUZZ_CHECK(vLines == mesh.vertexCount);
    FUZZ_CHECK(fLines == mesh.indexCount / 3);
    FUZZ_CHECK(materialLines == (extras.beforeFaces.empty() ? 0u : 1u));

    if (!fuzzThroughFiles(data, size))
        return 0;
    // The viewer reads the file from disk (by its program path, backslashes between folders),
    // and so gets the same mesh and the same report.
    const plat::FilePath stored = fuzzScratchFile("model.m3");
    FUZZ_CHECK(plat::replaceFileContents(stored, data, size) == plat::WriteStatus::Ok);
    std::string programPath = stored.native;
    std::replace(programPath.begin(), programPath.end(), '/', '\\');
    Mesh fromFile;
    const M3ReadReport fileReport = fromFile.readM3Geometry(programPath);
    FUZZ_CHECK(fileReport.opened && fileReport.problem() == report.problem() && fileReport.indicesDropped == report.indicesDropped);
    FUZZ_CHECK(fromFile.indices == mesh.indices && fromFile.vertices.size() == mesh.vertices.size());
    FUZZ_CHECK(fromFile.vertices.empty() ||
               std::memcmp(fromFile.vertices.data(), mesh.vertices.data(), mesh.vertices.size() * sizeof(VertexRecord)) == 0);

    // The converter's file holds the same text.
    const plat::FilePath file = fuzzScratchFile("model.obj");
    FUZZ_CHECK(writeObjFile(mesh, file, extras) == plat::WriteStatus::Ok);
    std::vector<std::uint8_t> written;
    FUZZ_CHECK(plat::readWholeFile(file, written) == plat::ReadStatus::Ok);
    FUZZ_CHECK(std::string(written.begin(), written.end()) == text);
    return 0;
}
