// Models for the glTF checks, shared by the writer's tests and the fixture folder that the real
// tools check (tests/gltf_check_helper.cpp).
#pragma once

#include "writers/m3_writer.h"

#include <cstdint>
#include <vector>

// A square facing -y (towards the viewer), its normals stored that way; the triangles 0, 1, 2 and
// 0, 2, 3 wind it the other way round, as tests/thumb_fixture.h's wall is wound.
inline std::vector<M3SourceVertex> facingQuad()
{
    return {{-1, 0, 1, 0, -127, 0, 0, 0}, {1, 0, 1, 0, -127, 0, 2048, 0}, {1, 0, -1, 0, -127, 0, 2048, 2048}, {-1, 0, -1, 0, -127, 0, 0, 2048}};
}

// Vertices of every kind: each normal axis at its extremes and at 0 (a zero normal among them),
// texture coordinates at 0, 1 and their largest value, positions of every sign and size a float has.
inline std::vector<M3SourceVertex> everyVertexKind()
{
    const float positions[] = {0.0f, -0.0f, 1.5f, -2.25f, 3.0e38f, -3.0e38f, 1.0e-40f, 0.1f};
    const std::int8_t normals[] = {0, 127, -128, 1, -1, 64};
    const std::uint16_t coordinates[] = {0, 0x0800, 0xFFFF, 1, 0x0400};
    std::vector<M3SourceVertex> out;
    int i = 0;
    for (std::int8_t nx : normals)
        for (std::int8_t ny : normals)
            for (std::int8_t nz : normals) {
                M3SourceVertex v;
                v.x = positions[i % 8];
                v.y = positions[(i / 8) % 8];
                v.z = positions[(i + 3) % 8];
                v.nx = nx, v.ny = ny, v.nz = nz;
                v.u = coordinates[i % 5];
                v.v = coordinates[(i / 5) % 5];
                out.push_back(v);
                ++i;
            }
    return out;
}

// A strip of triangles over all vertices: i, i + 1, i + 2 for every i.
inline std::vector<std::uint16_t> stripOver(std::size_t vertexCount)
{
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 2 < vertexCount; ++i)
        out.insert(out.end(), {std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + 2)});
    return out;
}
