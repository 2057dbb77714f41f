// Models given by their paths: files, folders of models and content folders, read in the order
// given, each with its texture and its export beside its folder.
#include "model/given_models.h"

#include "texture/dds.h"

namespace {

const char kSeparator = plat::kNativeFolderSeparators[0];

bool endsWithModelSuffix(const std::string& name)
{
    return name.size() >= 3 && name[name.size() - 3] == '.' && (name[name.size() - 2] | 0x20) == 'm' &&
           name[name.size() - 1] == '3';
}

// The path without separators at its end (a root stays as it is).
std::string withoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.find_last_of(plat::kNativeFolderSeparators) == path.size() - 1 &&
           !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return path;
}

// The child folder of folder named name in any case, as the file system spells it; "" when none.
std::string childFolder(const std::string& folder, const char* name)
{
    const plat::FilePath child = plat::nativePathWithProgramNames(folder + kSeparator + name, 1);
    return plat::pathKind(child) == plat::PathKind::Folder ? plat::pathOnDisk(child) : std::string();
}

void addModel(GivenModels& given, const std::string& path)
{
    Mesh mesh;
    const MeshLoadReport read = readMeshFrom(mesh, plat::fileNameOf(path), plat::nativePath(path));
    if (read.modelRead != plat::ReadStatus::Ok) {
        given.problems.push_back(path + ": " + plat::describeReadStatus(read.modelRead));
        return;
    }
    mesh.exportPath = exportPathBeside(path, plat::kNativeFolderSeparators);
    given.textures.push_back(texturePathBeside(path, plat::kNativeFolderSeparators));
    given.meshes.push_back(std::move(mesh));
}

void addFolder(GivenModels& given, const std::string& givenPath)
{
    const std::string folder = withoutTrailingSeparators(givenPath);
    // A folder holding Content, or a Content folder itself: its models folder, as the viewer
    // started beside it reads it; any other folder: its own models.
    std::string listed = folder;
    if (const std::string content = childFolder(folder, "Content"); !content.empty()) {
        const std::string models = childFolder(content, "models");
        listed = models.empty() ? content + kSeparator + "models" : models;
    } else if (const std::string models = childFolder(folder, "models"); !models.empty()) {
        listed = models;
    }
    std::vector<std::string> files;
    const plat::FolderListing listing = plat::listFolder(plat::nativePath(listed), "*.m3", files, nullptr);
    if (listing == plat::FolderListing::CannotOpen) {
        given.problems.push_back(listed + ": cannot be read");
        return;
    }
    if (files.empty()) {
        given.problems.push_back(givenPath + ": holds no models (no *.m3 file in " + listed + ")");
        return;
    }
    for (const std::string& file : files)
        addModel(given, listed + kSeparator + file);
}

} // namespace

GivenModels readGivenModels(const std::vector<std::string>& paths)
{
    GivenModels given;
    for (const std::string& path : paths) {
        switch (plat::pathKind(plat::nativePath(path))) {
        case plat::PathKind::Missing:
            given.problems.push_back(path + ": does not exist");
            break;
        case plat::PathKind::NoAccess:
            given.problems.push_back(path + ": cannot be reached (no access to a folder on the way)");
            break;
        case plat::PathKind::Other:
            given.problems.push_back(path + ": is neither a model file nor a folder");
            break;
        case plat::PathKind::Folder:
            addFolder(given, path);
            break;
        case plat::PathKind::File:
            if (endsWithModelSuffix(plat::fileNameOf(path)))
                addModel(given, path);
            else
                given.problems.push_back(path + ": is not a model file (its name does not end in .m3)");
            break;
        }
    }
    releaseLoadBuffer();
    return given;
}

std::vector<std::string> attachGivenTextures(MeshList& meshes, const std::vector<std::string>& textures)
{
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < meshes.size() && i < textures.size(); ++i) {
        // The Textures folder and the texture's name are the program's, found in any case.
        const DdsTexture loaded =
            uploadDdsTexture({textures[i], plat::nativePathWithProgramNames(textures[i], 2)}, DdsMessage::Returned);
        meshes[i].texture = loaded.texture;
        if (!loaded.message.empty())
            messages.push_back(loaded.message);
    }
    releaseLoadBuffer();
    return messages;
}
