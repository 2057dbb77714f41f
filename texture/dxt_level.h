// One level of DXT blocks decoded to RGBA with libsquish, with no GL: what the upload sends on a
// context that takes no compressed textures.
//
// Implemented features:
//  [X] DXT1, DXT3 and DXT5 blocks to RGBA rows, top row first; sides that are no multiple of 4
//  [X] DXT1's transparent colour with alpha 0 (as the RGBA variant of DXT1 samples it)
//  [ ] Checking the blocks' length (the caller's level plan has done it)
#pragma once

#include <cstdint>
#include <vector>

// Decodes a width x height level whose blocks start at blocks (((width + 3) / 4) x ((height + 3)
// / 4) blocks of 8 bytes for kFormatDxt1, 16 for kFormatDxt3 and kFormatDxt5) into rgba, which is
// resized to width x height x 4 bytes.
void decodeDxtLevel(std::int32_t format, std::int32_t width, std::int32_t height, const std::uint8_t* blocks,
                    std::vector<std::uint8_t>& rgba);
