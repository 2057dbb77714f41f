// Models given by their paths (the command line, a drop on the window): what each path stands
// for, their geometry read before there is a GL context, and their textures attached once there is.
#pragma once

#include "model/catalogue.h"

#include <string>
#include <vector>

struct GivenModels {
    MeshList meshes;                   // the models that could be read, in the order given
    std::vector<std::string> textures; // each mesh's texture path (texturePathBeside)
    std::vector<std::string> problems; // one line per path (or model in a folder) that gave nothing
};

// Reads what each path stands for, in order: a model file (*.m3, any case) is one model; a folder
// holding a Content folder, or holding a models folder (names in any case), is that content, as
// the viewer started beside it would see it; any other folder stands for its *.m3 files, in
// folder-search order. Each mesh is named by its file name and exports beside its folder
// (Mesh::exportPath). Needs no GL context; shows nothing.
GivenModels readGivenModels(const std::vector<std::string>& paths);
// Gives each mesh its texture (0 when refused) and returns the refused textures' messages, in
// order, for the caller to show together. Needs a current GL context.
std::vector<std::string> attachGivenTextures(MeshList& meshes, const std::vector<std::string>& textures);
