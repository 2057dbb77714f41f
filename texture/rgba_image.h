// A picture as 8-bit RGBA rows: what the DXT decoding gives and the PNG writer and thumbnailer take.
#pragma once

#include <cstdint>
#include <vector>

// Top row first.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes
};
