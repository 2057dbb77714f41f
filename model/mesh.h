// The loaded model: one triangle list with one diffuse texture, and the list of all models.
#pragma once

#include "platform/files.h"
#include "platform/memory.h"

#include <cstdint>
#include <string>
#include <vector>

struct ViewerState;

// One vertex exactly as OpenGL's GL_T2F_N3F_V3F interleaved array expects it (32 bytes).
struct VertexRecord {
    float u, v;
    float nx, ny, nz;
    float x, y, z;
};
static_assert(sizeof(VertexRecord) == 32, "VertexRecord must pack to 32 bytes");

// The arrays a mesh keeps, in memory the kernel may back with huge pages. A resize leaves the new
// elements unset: the reader writes every one of them.
using VertexArray = std::vector<VertexRecord, plat::ArrayAllocator<VertexRecord>>;
using IndexArray = std::vector<std::uint16_t, plat::ArrayAllocator<std::uint16_t>>;

// What the model reader found wrong with a file; all false/zero for a sound file.
struct M3ReadReport {
    bool opened = false;           // the file was a regular file and could be read
    bool headerComplete = false;   // the 12-byte header was there
    bool indexTruncated = false;   // the tag index runs past the end of the file
    bool vertexArrayOutside = false; // a vertex buffer entry points outside the file (ignored)
    bool indexArrayOutside = false;  // an index list entry points outside the file (ignored)
    std::uint32_t indicesDropped = 0; // indices of triangles that named a missing vertex
    const char* problem() const;   // one phrase for the first thing wrong, or null when sound
};

struct Mesh {
    std::uint32_t texture = 0;          // GL texture name; 0 while the mesh has none
    VertexArray vertices;               // vertexCount records
    IndexArray indices;                 // indexCount indices, three per triangle
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;       // every index is below vertexCount
    bool shortVertices = false;         // the source vertices were 36 bytes long (else 40)
    std::string name;                   // the model file's name as the folder listing gives it
    std::string exportPath;             // a given model's OBJ (exportPathBeside); "" for the fixed folder's

    // Fills the geometry from an M3 file named by a program path (model/m3_reader.cpp).
    M3ReadReport readM3Geometry(const std::string& path);
    // Names the mesh, reads its geometry and attaches its texture (model/catalogue.cpp).
    void loadMesh(const std::string& path, const std::string& fileName);
    // Loads the model-view matrix for showing this mesh under the state's view (render/mesh_view.cpp).
    void applyMeshView(const ViewerState& state) const;
    // The matrix applyMeshView loads, column by column as glGetDoublev gives it, worked out
    // without OpenGL: for framing a model before there is a context (render/mesh_view.cpp).
    void meshViewMatrix(const ViewerState& state, double matrix[16]) const;
    // Draws the mesh with its texture, then optionally its normals (render/mesh_view.cpp).
    void drawMesh(bool showNormals) const;
    // Writes "Content\Export\<name less its last three characters>.obj", silently; a given model
    // (exportPath set) to exportPath, its folder made if missing. Returns "" or, for a given
    // model, what went wrong, naming the file (export/obj_writer.cpp).
    std::string exportMeshAsObj() const;
};

// Why the bytes read are no M3 model at all: the header is cut short, or the tag index runs past
// the end of the file and nothing of the geometry could be read (a text file, a file cut inside
// its index). "it is too short for the M3 header", or null for a model, damaged inside or not.
const char* notAnM3Model(const M3ReadReport& report, const Mesh& mesh);

// Decodes M3 bytes held in memory into mesh; the file reader and the fuzz target share it.
M3ReadReport readM3GeometryFromMemory(Mesh& mesh, const std::uint8_t* data, std::size_t size);

// What loading a model with its texture met.
struct MeshLoadReport {
    plat::ReadStatus modelRead = plat::ReadStatus::Ok; // anything else: the mesh has no geometry
    M3ReadReport geometry;                             // what the model reader found wrong
    std::string textureMessage;                        // the texture loader's message, "" for none
};
// The GL-free first step of every load (the viewer's, the converter's, the thumbnailer's): names
// the mesh fileName and reads its geometry from modelFile through plat::threadLoadBuffer,
// leaving textureMessage empty.
MeshLoadReport readMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile);

// Drops the last three characters of a file name (its ".m3" suffix); shorter names become "".
std::string nameWithoutSuffix(const std::string& fileName);
// The texture file a model takes: its file name less the last three characters, then "_diffuse.dds".
std::string textureFileName(const std::string& modelFileName);
// The viewer's export path of a model: "Content\Export\" + its file name less the last three
// characters + ".obj".
std::string objExportPath(const std::string& modelFileName);
// Where the tools read a model's texture: textureFolder/textureFileName when a folder is given
// (--textures, the folder as typed), else texturePathBeside the model typed as input, the names
// the viewer adds found as it finds them.
plat::FilePath textureFileFor(const std::string& input, const std::string& textureFolder);
// Where a model's texture is: textureFileName in the Textures folder beside the model's folder,
// the path written as short as its text allows ("." and "folder\.." parts dropped). Nothing is
// looked up on disk, so a linked models folder finds the Textures folder beside the link, as the
// viewer's fixed folders do. separators are the path's folder separators, the first the one written:
// "\\" for the program's own paths ("Content\models\x.m3" gives "Content\Textures\x_diffuse.dds"),
// plat::kNativeFolderSeparators for a path typed on a command line.
std::string texturePathBeside(const std::string& modelPath, const char* separators);
// Where a given model's export goes: its name less the last three characters, then ".obj", in the
// Export folder beside the model's folder, written as texturePathBeside writes its path.
std::string exportPathBeside(const std::string& modelPath, const char* separators);
