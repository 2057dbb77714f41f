// The OBJ writer: a mesh as Wavefront OBJ text, positions, texture coordinates, normals, faces.
#pragma once

#include "export/block_sink.h"
#include "model/mesh.h"
#include "platform/files.h"

#include <cstddef>
#include <string>

// Lines that may stand before the face block (the textured converter names its material there).
struct ObjExtras {
    std::string beforeFaces;
};

// Formats the mesh as OBJ ("v", "vt" with u and 1 - v, "vn", "f" lines, each ending in CR LF)
// into the sink; false when the sink refused a block.
bool formatObj(const Mesh& mesh, const ObjExtras& extras, BlockSink sink);
// The whole text in memory.
std::string formatObj(const Mesh& mesh, const ObjExtras& extras = {});

// Formats the mesh and puts it at path through a temporary file; the old file survives a failure.
// Throws std::bad_alloc when memory for the text cannot be had; no temporary file is left then.
plat::WriteStatus writeObjFile(const Mesh& mesh, const plat::FilePath& path, const ObjExtras& extras = {});
