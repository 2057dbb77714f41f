// The converter's texture output: the top level of a DXT-compressed DDS file decoded with libsquish
// and written as a PNG file with libpng.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sides above this are refused: no graphics card the viewer runs on takes a larger texture,
// and the RGBA picture of a 16384 x 16384 texture is already 1 GiB.
inline constexpr std::uint32_t kMostTextureSide = 16384;

// The zlib level of the PNG files: level 1, with the "up" filter and run-length matching, keeps the
// PNG of a 1024 x 1024 texture faster to write than the OBJ of a 65,536-vertex model
// (bench/texture_png_bench.cpp); the files come out a few times larger than at level 6.
inline constexpr int kPngCompressionLevel = 1;

// A picture as 8-bit RGBA, top row first; row 0 is the DDS's first data row (the viewer's v = 0).
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes
};

// Decodes level 0 of a DDS file held in memory, as the viewer's loader reads it and its upload
// plans it. path only names the file in the loader's messages. On failure out is left empty and
// problems holds what is wrong, one phrase each (the loader's message-box texts among them).
bool decodeDdsTopLevel(const std::string& path, const std::uint8_t* data, std::size_t size, RgbaImage& out,
                       std::vector<std::string>& problems);

// The PNG file of the image (8-bit RGBA, no interlace) in out; false if libpng refused it.
bool encodePng(const RgbaImage& image, std::vector<std::uint8_t>& out);

// Encodes the image and puts it at path through a temporary file; the old file survives a failure.
// An image libpng refuses is reported as WriteFailed.
plat::WriteStatus writePngFile(const RgbaImage& image, const plat::FilePath& path);
