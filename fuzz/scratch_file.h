// A file the fuzz targets write through the program's own file writers, to compare with what the
// in-memory writers give: one per target, in a folder of this process's own, removed at exit.
// The folder is in /dev/shm where the system has it: on a disk, creating and renaming a file for
// every input costs the fuzzer most of its speed.
#pragma once

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline const std::filesystem::path& fuzzScratchFolder()
{
    // Never destroyed, so that the removal at exit still finds it.
    static const std::filesystem::path* folder = [] {
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        const auto* made = new std::filesystem::path(base / ("vantorel-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(fuzzScratchFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

inline plat::FilePath fuzzScratchFile(const char* name)
{
    const std::filesystem::path& folder = fuzzScratchFolder();
    return plat::nativePath((folder / name).string());
}
