// A fresh temporary folder that becomes the working directory for one test, removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

struct TempFolder {
    std::filesystem::path path;
    std::filesystem::path previous;

    TempFolder()
    {
        // A name no other test has taken: create_directory makes a folder only where none stands.
        // (The standard library only, so that the tests also build for Windows.)
        std::random_device random;
        do
            path = std::filesystem::temp_directory_path() / ("vantorel-test-" + std::to_string(random()));
        while (!std::filesystem::create_directory(path));
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~TempFolder()
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path().empty() ? "." : file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
