// The converter's texture output: the top level of a DXT-compressed DDS file decoded with libsquish,
// to be written as a PNG file (export/png_writer.h, PngKind::Texture).
#pragma once

#include "export/png_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sides above this are refused: no graphics card the viewer runs on takes a larger texture,
// and the RGBA picture of a 16384 x 16384 texture is already 1 GiB.
inline constexpr std::uint32_t kMostTextureSide = 16384;

// Decodes level 0 of a DDS file held in memory, as the viewer's loader reads it and its upload
// plans it. path only names the file in the loader's messages. On failure out is left empty and
// problems holds what is wrong, one phrase each (the loader's message-box texts among them).
bool decodeDdsTopLevel(const std::string& path, const std::uint8_t* data, std::size_t size, RgbaImage& out,
                       std::vector<std::string>& problems);
