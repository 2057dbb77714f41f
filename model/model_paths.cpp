// The names a model's file gives: its export and picture names, and where its texture is.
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

std::string texturePathBeside(const std::string& modelPath, const char* separators)
{
    const std::size_t cut = modelPath.find_last_of(separators);
    const std::string fileName = cut == std::string::npos ? modelPath : modelPath.substr(cut + 1);
    const bool fromRoot = cut != std::string::npos && std::strchr(separators, modelPath[0]);
    // The model's folders, then "..", then "Textures", each folded into those before it.
    std::vector<std::string> folders;
    auto enter = [&](const std::string& folder) {
        if (folder.empty() || folder == ".")
            return;
        if (folder == ".." && !folders.empty() && folders.back() != "..")
            folders.pop_back();
        else if (!(folder == ".." && folders.empty() && fromRoot)) // the root's parent is the root
            folders.push_back(folder);
    };
    std::size_t start = 0;
    while (cut != std::string::npos && start < cut) {
        const std::size_t end = std::min(modelPath.find_first_of(separators, start), cut);
        enter(modelPath.substr(start, end - start));
        start = end + 1;
    }
    enter("..");
    enter("Textures");
    std::string path = fromRoot ? std::string(1, separators[0]) : std::string();
    for (const std::string& folder : folders)
        path += folder + separators[0];
    return path + textureFileName(fileName);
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
