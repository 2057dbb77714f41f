// What a folder search delivers and what a folder holds, as lists of names, for the files tests.
#pragma once

#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> search(const std::string& pattern)
{
    std::vector<std::string> names;
    plat::FindData found;
    plat::FindHandle* handle = plat::findFirstFile(pattern, &found);
    if (!handle)
        return names;
    do
        names.push_back(found.fileName);
    while (plat::findNextFile(handle, &found));
    plat::findClose(handle);
    return names;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
