// The model catalogue: walks the models folder and loads each match with its texture.
#include "model/catalogue.h"

#include "texture/dds.h"

MeshList gMeshList;

namespace {

// The buffer each load reads its model file, then its texture file into, on each thread that
// loads: its pages stay mapped from one model to the next instead of being taken afresh.
thread_local std::vector<std::uint8_t> tLoadBuffer;

} // namespace

void releaseLoadBuffer()
{
    std::vector<std::uint8_t>().swap(tLoadBuffer);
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
    std::vector<std::uint8_t>().swap(tLoadBuffer); // the scan is over: the models keep what they need
}

MeshLoadReport readMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile)
{
    MeshLoadReport report;
    mesh.name = fileName;
    report.modelRead = plat::readWholeFile(modelFile, tLoadBuffer);
    if (report.modelRead == plat::ReadStatus::Ok)
        report.geometry = readM3GeometryFromMemory(mesh, tLoadBuffer.data(), tLoadBuffer.size());
    return report;
}

MeshLoadReport loadMeshFrom(Mesh& mesh, const std::string& fileName, const plat::FilePath& modelFile,
                            const std::string& texturePath, const plat::FilePath& textureFile)
{
    MeshLoadReport report = readMeshFrom(mesh, fileName, modelFile);
    // The texture is read over the model file's bytes, so one file buffer is held at a time.
    report.textureMessage = attachDdsTexture(texturePath, textureFile, mesh, tLoadBuffer);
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
