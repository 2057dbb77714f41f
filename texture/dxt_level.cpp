// DXT levels decoded with libsquish (texture/dxt_level.h). Each block goes through
// squish::Decompress rather than squish::DecompressImage, whose OpenMP loop starts a team of
// threads for every image.
#include "texture/dxt_level.h"

#include "texture/dds.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

void decodeDxtLevel(std::int32_t format, std::int32_t width, std::int32_t height, const std::uint8_t* blocks,
                    std::vector<std::uint8_t>& rgba)
{
    int flags = squish::kDxt1;
    if (format == kFormatDxt3)
        flags = squish::kDxt3;
    else if (format == kFormatDxt5)
        flags = squish::kDxt5;
    const std::size_t blockBytes = format == kFormatDxt1 ? 8 : 16;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(height));
    std::uint8_t block[16 * 4]; // 4 x 4 pixels, row by row
    for (std::int32_t top = 0; top < height; top += 4) {
        const std::int32_t rows = std::min(4, height - top);
        std::uint8_t* rowStart = rgba.data() + static_cast<std::size_t>(top) * rowBytes;
        for (std::int32_t left = 0; left < width; left += 4, blocks += blockBytes) {
            squish::Decompress(block, blocks, flags);
            // The blocks at the right and bottom edges hold pixels past the level: cut off.
            const std::size_t columnBytes = static_cast<std::size_t>(std::min(4, width - left)) * 4;
            for (std::int32_t row = 0; row < rows; ++row)
                std::memcpy(rowStart + row * rowBytes + static_cast<std::size_t>(left) * 4, block + row * 16,
                            columnBytes);
        }
    }
}
