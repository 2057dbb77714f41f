// The benchmarks' heavy content folder: 50 models of a 256 x 256 grid (65,536 vertices) with
// 1024 x 1024 DXT5 textures and their full mip chains, made once in /tmp with the test builders.
// The layout and folder are those of bench/startup_bench.cpp, so both benchmarks share one copy.
#pragma once

#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace heavy {

constexpr int kModels = 50;
constexpr std::uint32_t kGridSide = 256; // 65,536 vertices
constexpr std::uint32_t kTextureSide = 1024;
constexpr std::uint32_t kTextureLevels = 11; // 1024 x 1024 down to 1 x 1
inline constexpr char kRoot[] = "/tmp/vantorel-startup-bench";
// Names the layout; content made for another layout is made again.
inline constexpr char kLayout[] = "50 models of a 256 x 256 grid, 1024 x 1024 DXT5 with 11 levels, v1\n";

inline std::string modelName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "model%02d", i);
    return name;
}

// A wavy grid facing +z, two triangles per cell, texture coordinates across the whole grid.
inline std::vector<std::uint8_t> gridModel()
{
    std::vector<M3SourceVertex> vertices(kGridSide * kGridSide);
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        const float s = static_cast<float>(i % kGridSide) / (kGridSide - 1);
        const float t = static_cast<float>(i / kGridSide) / (kGridSide - 1);
        M3SourceVertex& v = vertices[i];
        v.x = 2 * s - 1;
        v.y = 2 * t - 1;
        v.z = 0.2f * std::sin(9 * s) * std::cos(7 * t);
        v.nz = 120;
        v.u = static_cast<std::uint16_t>(s * 2048);
        v.v = static_cast<std::uint16_t>(t * 2048);
    }
    std::vector<std::uint16_t> indices;
    for (std::uint32_t row = 0; row + 1 < kGridSide; ++row)
        for (std::uint32_t column = 0; column + 1 < kGridSide; ++column) {
            const auto at = [](std::uint32_t r, std::uint32_t c) { return static_cast<std::uint16_t>(r * kGridSide + c); };
            indices.insert(indices.end(), {at(row, column), at(row, column + 1), at(row + 1, column + 1),
                                           at(row, column), at(row + 1, column + 1), at(row + 1, column)});
        }
    return M3File({m3VertexBuffer(vertices, false), m3IndexList(indices)}).build();
}

inline void writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Makes kRoot/Content once (about 240 MB) unless it is there in this layout, and makes kRoot
// the working directory.
inline void prepareContent()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::filesystem::path root = kRoot;
    const std::filesystem::path stamp = root / "Content" / "layout.txt";
    std::ifstream stampIn(stamp);
    const std::string existing((std::istreambuf_iterator<char>(stampIn)), std::istreambuf_iterator<char>());
    if (existing != kLayout) {
        std::filesystem::remove_all(root / "Content");
        std::filesystem::create_directories(root / "Content" / "models");
        std::filesystem::create_directories(root / "Content" / "Textures");
        const std::vector<std::uint8_t> model = gridModel();
        const std::vector<std::uint8_t> texture = soundDdsFile(kTextureSide, kTextureSide, "DXT5", kTextureLevels).build();
        for (int i = 0; i < kModels; ++i) {
            writeFile(root / "Content" / "models" / (modelName(i) + ".m3"), model);
            writeFile(root / "Content" / "Textures" / (modelName(i) + "_diffuse.dds"), texture);
        }
        std::ofstream(stamp) << kLayout;
    }
    std::filesystem::current_path(root);
}

} // namespace heavy
