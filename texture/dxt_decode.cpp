// The DXT decoding: the loader's bounded reader and level plan choose the bytes of level 0, and
// libsquish decodes them block by block into the picture, the right way up. Each block goes
// through squish::Decompress in this loop rather than squish::DecompressImage, whose OpenMP
// loop starts a team of one thread per core for every picture, spinning while it waits.
#include "texture/dxt_decode.h"

#include "texture/dds.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace {

std::string sidesText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Decodes the blocks of a width x height level into out's rows, the file's first row on top.
void decodeBlocks(const std::uint8_t* blocks, std::size_t blockBytes, int flags, RgbaImage& out)
{
    const std::uint32_t width = out.width, height = out.height;
    const std::size_t rowBytes = std::size_t{width} * 4;
    std::uint8_t block[16 * 4]; // 4 x 4 pixels, row by row
    for (std::uint32_t top = 0; top < height; top += 4) {
        const std::uint32_t rows = std::min<std::uint32_t>(4, height - top);
        std::uint8_t* rowStart = out.pixels.data() + top * rowBytes;
        for (std::uint32_t left = 0; left < width; left += 4, blocks += blockBytes) {
            squish::Decompress(block, blocks, flags);
            // The blocks at the right and bottom edges hold pixels past the picture: cut off.
            const std::size_t columnBytes = std::size_t{std::min<std::uint32_t>(4, width - left)} * 4;
            for (std::uint32_t row = 0; row < rows; ++row)
                std::memcpy(rowStart + row * rowBytes + std::size_t{left} * 4, block + row * 16, columnBytes);
        }
    }
}

} // namespace

bool decodeDdsTopLevel(const std::string& path, const std::uint8_t* data, std::size_t size, RgbaImage& out,
                       std::vector<std::string>& problems)
{
    out = RgbaImage{};
    const DdsRead read = readDdsTexture(path, data, size);
    if (!read.message.empty()) {
        problems.push_back(read.message);
        return false; // refused, or read with a complaint (a linear size of 0)
    }
    const DdsImage& image = *read.image; // every refusal has a message

    // The header's sides as the file stores them (the image keeps them as signed values).
    const std::uint32_t width = static_cast<std::uint32_t>(image.width);
    const std::uint32_t height = static_cast<std::uint32_t>(image.height);
    if (width == 0 || height == 0) {
        problems.push_back("the texture is " + sidesText(width, height) + " pixels: a side of 0");
        return false;
    }
    if (width > kMostTextureSide || height > kMostTextureSide) {
        problems.push_back("the texture is " + sidesText(width, height) + " pixels: larger than " +
                           sidesText(kMostTextureSide, kMostTextureSide));
        return false;
    }

    const std::vector<DdsLevel> top = planDdsLevels(image, 1);
    if (top.empty()) {
        // The reader took what the header's linear size (and mip-map count) claims, as far as
        // the file holds it: say which of the two is short of the level.
        const std::string needs = "level 0 needs " + std::to_string(ddsLevelSize(image, width, height)) + " bytes of data, ";
        const std::size_t inFile = size - kDdsMagicAndHeaderBytes;
        if (image.pixels.size() < inFile)
            problems.push_back(needs + "the header's linear size gives " + std::to_string(image.pixels.size()));
        else
            problems.push_back(needs + "the file holds " + std::to_string(inFile));
        return false;
    }

    int flags = squish::kDxt1;
    if (image.format == kFormatDxt3)
        flags = squish::kDxt3;
    else if (image.format == kFormatDxt5)
        flags = squish::kDxt5;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t{width} * height * 4);
    // A DXT1 block's transparent colour comes out with alpha 0.
    decodeBlocks(image.pixels.data() + top.front().offset, ddsLevelSize(image, 4, 4), flags, out);
    return true;
}
