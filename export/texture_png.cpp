// The DDS decoding for the PNG output: the viewer's bounded DDS reader and upload plan choose the
// bytes of level 0, libsquish decodes them the right way up.
#include "export/texture_png.h"

#include "texture/dds.h"

#include <squish.h>

namespace {

std::string sidesText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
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

    const std::vector<DdsLevel> levels = planDdsUpload(image);
    const std::uint64_t blockBytes = image.format == kFormatDxt1 ? 8 : 16;
    const std::uint64_t topSize = std::uint64_t{(width + 3) / 4} * ((height + 3) / 4) * blockBytes;
    if (levels.empty()) {
        if (image.numMipMaps == 0)
            problems.push_back("the header counts no mip-map levels, so there is no level to read");
        else
            problems.push_back("level 0 needs " + std::to_string(topSize) + " bytes of data, the file holds " +
                               std::to_string(image.pixels.size()));
        return false;
    }
    // Level 0 as the upload would send it: the header's sides, from the start of the data.
    const DdsLevel& top = levels.front();
    if (static_cast<std::uint32_t>(top.width) != width || static_cast<std::uint32_t>(top.height) != height ||
        top.offset != 0 || top.size != topSize || top.size > image.pixels.size()) {
        problems.push_back("level 0 is not laid out as its header says");
        return false;
    }

    int flags = squish::kDxt1;
    if (image.format == kFormatDxt3)
        flags = squish::kDxt3;
    else if (image.format == kFormatDxt5)
        flags = squish::kDxt5;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t{width} * height * 4, 0);
    // libsquish writes the rows top to bottom in block order, so row 0 is the file's first row;
    // a DXT1 block's transparent colour comes out with alpha 0.
    squish::DecompressImage(out.pixels.data(), static_cast<int>(width), static_cast<int>(height),
                            image.pixels.data() + top.offset, flags);
    return true;
}
