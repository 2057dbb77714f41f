// The DXT decoding the converter writes its textures from: the top level of a DDS file as RGBA.
//  [X] DXT1 (its transparent colour with alpha 0), DXT3, DXT5; sides that are no multiple of 4
//  [X] the level found by the loader's own level plan, whatever the header's mip-map count
//  [ ] lower levels (the converter's formats take one picture)
//  [ ] OpenGL: none is called, and no GL header is included
#pragma once

#include "texture/dds.h"
#include "texture/rgba_image.h"

#include <cstdint>
#include <string>
#include <vector>

// Sides above this are refused: no graphics card the viewer runs on takes a larger texture,
// and the RGBA picture of a 16384 x 16384 texture is already 1 GiB.
inline constexpr std::uint32_t kMostTextureSide = 16384;

// Decodes level 0 of a DDS file as the loader read it (loadDDSTextureFile, or readDdsTexture
// for bytes in memory) and its level plan places it; the mip-map count plays no part, as it only
// says how many levels follow. On failure out is left empty and problems holds what is wrong, one
// phrase each (the loader's message-box texts among them).
bool decodeDdsTopLevel(const DdsRead& read, RgbaImage& out, std::vector<std::string>& problems);
