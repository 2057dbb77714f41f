// The model catalogue: walks the models folder and loads each match with its texture.
#include "model/catalogue.h"

#include "platform/files.h"
#include "texture/dds.h"

MeshList gMeshList;

void scanModelFolder()
{
    plat::FindData found;
    plat::FindHandle* search = plat::findFirstFile("Content\\models\\*.m3", &found);
    if (!search)
        return;
    do {
        gMeshList.emplace_back();
        gMeshList.back().loadMesh("Content\\models\\" + found.fileName, found.fileName);
    } while (plat::findNextFile(search, &found));
    plat::findClose(search);
}

void Mesh::loadMesh(const std::string& path, const std::string& fileName)
{
    name = fileName;
    readM3Geometry(path);
    // The search delivers single path components only, so this path stays in the textures folder.
    uploadDdsTexture("Content\\Textures\\" + nameWithoutSuffix(fileName) + "_diffuse.dds", *this);
}
