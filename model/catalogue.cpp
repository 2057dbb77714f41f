// The model catalogue: walks the models folder and loads each match with its texture.
#include "model/catalogue.h"

#include "texture/dds.h"

MeshList gMeshList;

void releaseLoadBuffer()
{
    std::vector<std::uint8_t>().swap(plat::threadLoadBuffer());
}

void scanModelFolder()
{
    scanModelFolder(gMeshList);
}

void scanModelFolder(MeshList& meshes)
{
    plat::FindData found;
    plat::FindHandle* search = plat::findFirstFile("Content\\models\\*.m3", &found);
    if (!search)
        return;
    do {
        meshes.emplace_back();
        meshes.back().loadMesh("Content\\models\\" + found.fileName, found.fileName);
    } while (plat::findNextFile(search, &found));
    plat::findClose(search);
    releaseLoadBuffer(); // the scan is over: the models keep what they need
}

void Mesh::loadMesh(const std::string& path, const std::string& fileName)
{
    name = fileName;
    readM3Geometry(path);
    // The search delivers single path components only, so this path stays in the textures folder;
    // the texture is read over the model file's bytes, so one file buffer is held at a time.
    texture = uploadDdsTexture(texturePathBeside(path, "\\")).texture;
}
