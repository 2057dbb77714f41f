// The glTF writer: one mesh and its texture (PNG bytes) as a binary glTF 2.0 file (.glb), turned
// into glTF's axes: the model's (x, y, z) becomes (x, z, -y), so its up (+z) is glTF's up (+y).
#pragma once

#include "model/mesh.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where the blocks of the binary chunk lie, from the counts alone, in 64-bit arithmetic. Every
// block starts at a multiple of 4 bytes; offsets are from the start of the binary chunk's data.
struct GlbLayout {
    std::uint64_t vertexCount = 0;
    std::uint64_t indexCount = 0;  // whole triangles only: a multiple of 3
    bool wideIndices = false;      // 32-bit indices (the list holds 65535), else 16-bit
    std::uint64_t pngSize = 0;     // 0: no texture, and so no texture coordinates
    std::uint64_t positionsOffset = 0, normalsOffset = 0, texCoordsOffset = 0, indicesOffset = 0, imageOffset = 0;
    std::uint64_t binarySize = 0;  // the binary chunk's data, padded to a multiple of 4
};

GlbLayout planGlbLayout(std::uint64_t vertexCount, std::uint64_t indexCount, bool wideIndices, std::uint64_t pngSize);

// The largest file the format's 32-bit length field can describe.
inline constexpr std::uint64_t kMostGlbBytes = 0xFFFFFFFFu;

// What went into the file, or why no file can be made.
struct GlbContents {
    const char* problem = nullptr;          // a phrase ("has ...", "is ..."); null when built
    std::uint64_t triangles = 0;            // written
    std::uint64_t trianglesWithoutArea = 0; // left out: they name one vertex twice
    std::uint64_t trianglesTurned = 0;      // wound the other way, to face their normals
    bool wideIndices = false;               // written as 32-bit indices
    bool textured = false;
};

// Builds the file in out: one scene, one node and one mesh named after the mesh's base name, with
// POSITION (and its exact bounds), NORMAL (each made unit length; see gltf_writer.cpp for a zero
// normal) and, with a texture, TEXCOORD_0 exactly as the viewer samples the texture. The mesh's
// whole triangles as a triangle list, each wound to face the side its normals point to; a mesh
// with vertices but no triangle as points; a mesh without vertices as a scene without nodes. The
// material is metallic-roughness (metallic 0, roughness 1, opaque, double-sided), with the PNG as
// its base colour texture when png is not null or empty.
// When the result has a problem, out is empty.
GlbContents buildGlb(const Mesh& mesh, const std::vector<std::uint8_t>* png, std::vector<std::uint8_t>& out);

// What writeGlbFile did: the file's problem, or the write's status.
struct GlbWriteResult {
    GlbContents contents; // with a problem, nothing was written
    plat::WriteStatus written = plat::WriteStatus::Ok;
};

// Builds the file and puts it at path through a temporary file; the old file survives a failure.
GlbWriteResult writeGlbFile(const Mesh& mesh, const std::vector<std::uint8_t>* png, const plat::FilePath& path);
