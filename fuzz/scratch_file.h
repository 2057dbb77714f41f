// A file the fuzz targets write through the program's own file writers, to compare with what the
// in-memory writers give: one per target, in a folder of this process's own, removed at exit.
#pragma once

#include "platform/files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline plat::FilePath fuzzScratchFile(const char* name)
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() / ("vantorel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vantorel-fuzz-" + std::to_string(::getpid())), ignored);
        });
        return made;
    }();
    return plat::nativePath((folder / name).string());
}
