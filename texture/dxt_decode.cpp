// The DXT decoding: the loader's bounded read and level plan choose the bytes of level 0, and
// the level decoding the upload uses without compressed textures (texture/dxt_level.h) turns
// them into the picture, the right way up.
#include "texture/dxt_decode.h"

#include "texture/dds.h"
#include "texture/dxt_level.h"

namespace {

std::string sidesText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

bool decodeDdsTopLevel(const DdsRead& read, RgbaImage& out, std::vector<std::string>& problems)
{
    out = RgbaImage{};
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
        if (image.pixels.size() < read.dataInFile)
            problems.push_back(needs + "the header's linear size gives " + std::to_string(image.pixels.size()));
        else
            problems.push_back(needs + "the file holds " + std::to_string(read.dataInFile));
        return false;
    }

    out.width = width;
    out.height = height;
    // A DXT1 block's transparent colour comes out with alpha 0.
    decodeDxtLevel(image.format, image.width, image.height, image.pixels.data() + top.front().offset, out.pixels);
    return true;
}
