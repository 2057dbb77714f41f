// The model catalogue: every model of "Content\models\" with its texture, loaded at start-up.
#pragma once

#include "model/mesh.h"

#include <vector>

// All meshes in folder-search order; filled once at start-up and never reordered.
using MeshList = std::vector<Mesh>;
extern MeshList gMeshList;

// Loads every "Content\models\*.m3" into gMeshList; needs a current GL context for textures.
void scanModelFolder();
