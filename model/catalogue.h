// The model catalogue: every model of "Content\models\" with its texture, loaded at start-up.
#pragma once

#include "model/mesh.h"
#include "platform/files.h"

#include <string>
#include <vector>

// All meshes in folder-search order; filled once at start-up and never reordered.
using MeshList = std::vector<Mesh>;
extern MeshList gMeshList;

// Loads every "Content\models\*.m3" into gMeshList; needs a current GL context for textures.
void scanModelFolder();
// The same scan appending to meshes, for a caller that keeps a list of its own.
void scanModelFolder(MeshList& meshes);

// What loading a model with its texture met.
struct MeshLoadReport {
    plat::ReadStatus modelRead = plat::ReadStatus::Ok; // anything else: the mesh has no geometry
    M3ReadReport geometry;                             // what the model reader found wrong
    std::string textureMessage;                        // the texture loader's message, "" for none
};

// Loads one model as the viewer does: names the mesh fileName, reads its geometry from modelFile,
// then attaches the texture at texturePath (read from textureFile; texture 0 when it is refused).
// Shows nothing: Mesh::loadMesh shows the texture's message in a box, a tool prints it. Needs a
// current GL context.
MeshLoadReport loadMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile,
                            const std::string& texturePath, const plat::FilePath& textureFile);
// loadMeshFrom's first half, which needs no GL context: names the mesh and reads its geometry,
// leaving textureMessage empty. A caller that checks the model before it makes a context attaches
// the texture afterwards with attachDdsTexture, as loadMeshFrom does.
MeshLoadReport readMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile);
// Gives back the file buffer the loads on this thread read into, once a run of loads is over.
void releaseLoadBuffer();
