// The names a model's file gives: its export and picture names, and where its texture and export are.
#include "model/mesh.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::string nameWithoutSuffix(const std::string& fileName)
{
    return fileName.size() >= 3 ? fileName.substr(0, fileName.size() - 3) : std::string();
}

std::string textureFileName(const std::string& modelFileName)
{
    return nameWithoutSuffix(modelFileName) + "_diffuse.dds";
}

namespace {

// fileName in the folder named sibling beside the model's folder, the path folded as
// texturePathBeside describes.
std::string pathBesideModelFolder(const std::string& modelPath, const char* separators, const char* sibling,
                                  std::string (*nameFor)(const std::string& modelFileName))
{
    const std::size_t cut = modelPath.find_last_of(separators);
    const std::string fileName = cut == std::string::npos ? modelPath : modelPath.substr(cut + 1);
    const bool fromRoot = cut != std::string::npos && std::strchr(separators, modelPath[0]);
    // A drive ("C:") before the first backslash is a root too: its parent is itself.
    const bool fromDrive = !fromRoot && std::strchr(separators, '\\') && cut != std::string::npos && cut >= 2 &&
                           modelPath[1] == ':' && std::strchr(separators, modelPath[2]);
    // The model's folders, then "..", then the sibling, each folded into those before it.
    std::vector<std::string> folders;
    const std::size_t kept = fromDrive ? 1 : 0; // the drive stays
    auto enter = [&](const std::string& folder) {
        if (folder.empty() || folder == ".")
            return;
        if (folder == ".." && folders.size() > kept && folders.back() != "..")
            folders.pop_back();
        else if (!(folder == ".." && folders.size() == kept && (fromRoot || fromDrive))) // the root's parent is the root
            folders.push_back(folder);
    };
    std::size_t start = 0;
    while (cut != std::string::npos && start < cut) {
        const std::size_t end = std::min(modelPath.find_first_of(separators, start), cut);
        enter(modelPath.substr(start, end - start));
        start = end + 1;
    }
    enter("..");
    enter(sibling);
    std::string path = fromRoot ? std::string(1, separators[0]) : std::string();
    for (const std::string& folder : folders)
        path += folder + separators[0];
    return path + nameFor(fileName);
}

std::string objFileName(const std::string& modelFileName)
{
    return nameWithoutSuffix(modelFileName) + ".obj";
}

} // namespace

std::string objExportPath(const std::string& modelFileName)
{
    return "Content\\Export\\" + objFileName(modelFileName);
}

std::string texturePathBeside(const std::string& modelPath, const char* separators)
{
    return pathBesideModelFolder(modelPath, separators, "Textures", textureFileName);
}

std::string exportPathBeside(const std::string& modelPath, const char* separators)
{
    return pathBesideModelFolder(modelPath, separators, "Export", objFileName);
}

plat::FilePath textureFileFor(const std::string& input, const std::string& textureFolder)
{
    if (textureFolder.empty())
        return plat::nativePathWithProgramNames(texturePathBeside(input, plat::kNativeFolderSeparators), 2);
    const std::string name = textureFileName(plat::fileNameOf(input));
    const std::size_t separator = plat::lastFolderSeparator(textureFolder);
    const bool endsInSeparator = separator != std::string::npos && separator + 1 == textureFolder.size();
    return plat::nativePathWithProgramNames(
        endsInSeparator ? textureFolder + name : textureFolder + plat::kNativeFolderSeparators[0] + name, 1);
}
