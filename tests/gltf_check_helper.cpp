// Helper of tests/gltf_tools_check.sh: writes the fixture folder of the glTF checks, and tells
// what a converted model must show in another tool, from the model as the viewer reads it.
//
//   gltf_check_helper fixtures DIR   DIR/Content/{models,Textures}: every kind of vertex, winding,
//                                    triangle list and texture the glTF writer treats apart
//   gltf_check_helper expect FILE.m3 one line: the vertices that triangles use, the distinct
//                                    triangles (as vertex sets, without those with a repeated
//                                    vertex), and the bounds x0 y0 z0 x1 y1 z1 of the used vertices
#include "model/mesh.h"
#include "platform/files.h"
#include "writers/dds_writer.h"
#include "tests/gltf_fixtures.h"
#include "tests/temp_folder.h"
#include "tests/thumb_fixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace {

int writeFixtures(const std::string& folder)
{
    struct Fixture {
        const char* name;
        std::vector<std::uint8_t> model;
        std::vector<std::uint8_t> texture; // empty: none
    };
    const std::vector<M3SourceVertex> kinds = everyVertexKind();
    std::vector<M3SourceVertex> zeroNormals = facingQuad();
    for (M3SourceVertex& v : zeroNormals)
        v.ny = 0;
    zeroNormals.push_back({5, 5, 5, 0, 0, 0, 0, 0}); // used by no triangle
    const auto model = [](const std::vector<M3SourceVertex>& vertices, const std::vector<std::uint16_t>& indices, bool shortStride) {
        std::vector<M3BuilderEntry> entries = {m3VertexBuffer(vertices, shortStride)};
        if (!indices.empty())
            entries.push_back(m3IndexList(indices));
        return M3File{entries}.build();
    };
    const Fixture fixtures[] = {
        {"every_vertex_kind_40", model(kinds, stripOver(kinds.size()), false), soundDdsFile(16, 16, "DXT5", 5).build()},
        {"every_vertex_kind_36", model(kinds, stripOver(kinds.size()), true), soundDdsFile(8, 4, "DXT3", 1).build()},
        {"wall_wound_against_its_normals", quadrantWallModel(), quadrantTexture()},
        {"zero_normals", model(zeroNormals, {0, 1, 2, 0, 2, 3}, false), soundDdsFile(4, 4, "DXT1", 3).build()},
        {"trailing_incomplete_triangle", model(facingQuad(), {0, 2, 1, 0, 3, 2, 1}, false), soundDdsFile(32, 8, "DXT1", 1).build()},
        {"triangles_without_area", model(facingQuad(), {0, 0, 1, 0, 2, 1, 2, 3, 2}, false), soundDdsFile(8, 8, "DXT5", 1).build()},
        {"points_only", model(facingQuad(), {}, true), soundDdsFile(8, 8, "DXT1", 1).build()},
        {"empty", M3File{}.build(), soundDdsFile(8, 8, "DXT1", 1).build()},
        {"without_texture", model(facingQuad(), {0, 2, 1, 0, 3, 2}, false), {}},
    };
    for (const Fixture& fixture : fixtures) {
        writeBytes(folder + "/Content/models/" + fixture.name + ".m3", fixture.model);
        if (!fixture.texture.empty())
            writeBytes(folder + "/Content/Textures/" + fixture.name + "_diffuse.dds", fixture.texture);
    }
    return 0;
}

int printExpectations(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (plat::readWholeFile(plat::nativePath(path), bytes) != plat::ReadStatus::Ok) {
        std::fprintf(stderr, "gltf_check_helper: %s cannot be read\n", path.c_str());
        return 1;
    }
    Mesh mesh;
    if (const char* problem = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size()).problem()) {
        std::fprintf(stderr, "gltf_check_helper: %s: %s\n", path.c_str(), problem);
        return 1;
    }
    std::set<std::array<std::uint16_t, 3>> triangles;
    std::vector<bool> used(mesh.vertices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<std::uint16_t, 3> triangle = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        std::sort(triangle.begin(), triangle.end());
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2])
            continue;
        triangles.insert(triangle);
        for (std::uint16_t index : triangle)
            used[index] = true;
    }
    std::size_t usedCount = 0;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (!used[i])
            continue;
        const float p[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
        for (int k = 0; k < 3; ++k) {
            low[k] = usedCount == 0 ? p[k] : std::min(low[k], p[k]);
            high[k] = usedCount == 0 ? p[k] : std::max(high[k], p[k]);
        }
        ++usedCount;
    }
    std::printf("%zu %zu %.9g %.9g %.9g %.9g %.9g %.9g\n", usedCount, triangles.size(), low[0], low[1], low[2], high[0],
                high[1], high[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "fixtures")
        return writeFixtures(argv[2]);
    if (command == "expect")
        return printExpectations(argv[2]);
    std::fputs("usage: gltf_check_helper fixtures DIR | expect FILE.m3\n", stderr);
    return 2;
}
