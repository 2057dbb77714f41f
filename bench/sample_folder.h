// The benchmarks' sample content: the folder vantorel-make-samples writes, made once per process
// in /tmp and removed at exit, with an output folder out/ beside it; and the helpers that time
// whole converter runs.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

struct SampleFolder {
    std::filesystem::path root;
    explicit SampleFolder(const std::string& tag) : root("/tmp/vantorel-bench-" + std::to_string(::getpid()) + "-" + tag)
    {
        std::filesystem::create_directories(root / "out");
        const std::string command = std::string(VT_MAKE_SAMPLES) + " " + root.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "%s failed\n", command.c_str());
    }
    ~SampleFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;
    std::string models() const { return (root / "Content" / "models").string(); }
    std::string textures() const { return (root / "Content" / "Textures").string(); }
    std::string out(const std::string& name) const { return (root / "out" / name).string(); }
};

inline std::vector<std::uint8_t> readSampleFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (plat::readWholeFile(plat::nativePath(path), bytes) != plat::ReadStatus::Ok)
        std::fprintf(stderr, "%s cannot be read\n", path.c_str());
    return bytes;
}

// User and system time of the finished child processes, in milliseconds.
inline double childCpuMilliseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}
