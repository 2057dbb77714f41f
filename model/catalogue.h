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
// Gives back the file buffer the loads on this thread read into, once a run of loads is over.
void releaseLoadBuffer();
