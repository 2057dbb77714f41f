// The glTF target's check of a binary glTF file against the mesh and the texture it was made from:
// both chunks in the file and aligned, every buffer view inside the binary chunk, every accessor
// inside its view and aligned to its components, every index below the vertex count, and the
// blocks holding what the mesh and the texture gave. A broken invariant aborts (FUZZ_CHECK).
#pragma once

#include "export/gltf_writer.h"
#include "model/mesh.h"

#include <cstdint>
#include <vector>

void checkGlb(const std::vector<std::uint8_t>& file, const GlbContents& contents, const Mesh& mesh,
              const std::vector<std::uint8_t>* png);
