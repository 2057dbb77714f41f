// The model catalogue: walks the models folder and loads each match with its texture.
#include "model/catalogue.h"

#include "texture/dds.h"

MeshList gMeshList;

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
}

MeshLoadReport readMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile)
{
    MeshLoadReport report;
    mesh.name = fileName;
    std::vector<std::uint8_t> bytes; // released before the texture is read
    report.modelRead = plat::readWholeFile(modelFile, bytes);
    if (report.modelRead == plat::ReadStatus::Ok)
        report.geometry = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    return report;
}

MeshLoadReport loadMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile,
                            const std::string& texturePath, const plat::FilePath& textureFile)
{
    MeshLoadReport report = readMeshFrom(mesh, fileName, modelFile);
    report.textureMessage = attachDdsTexture(texturePath, textureFile, mesh);
    return report;
}

void Mesh::loadMesh(const std::string& path, const std::string& fileName)
{
    // The search delivers single path components only, so this path stays in the textures folder.
    const std::string texture = texturePathBeside(path, "\\");
    const MeshLoadReport report = loadMeshFrom(*this, fileName, plat::programPath(path), texture, plat::programPath(texture));
    if (!report.textureMessage.empty())
        showDdsMessage(report.textureMessage);
}
