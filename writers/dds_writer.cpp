// The DDS writer: the magic, the 124-byte header with the fields a reader looks at, then the data.
#include "writers/dds_writer.h"

#include <algorithm>
#include <cstring>

// Computes the byte sizes of DXT-compressed levels and mip chains, and builds a DDS file in
// memory: DdsFile::build zero-fills a buffer, writes the magic and the little-endian header fields
// at their fixed offsets, and puts data unchanged at byte 128. Each optional override replaces
// just one computed field. soundDdsFile sizes its data with dxtChainSize, so that header and data
// agree.
std::uint32_t dxtBlockBytes(const std::string& fourCC)
{
    return fourCC == "DXT1" ? 8 : 16;
}

std::uint64_t dxtLevelSize(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes)
{
    // Each side is rounded up to whole 4x4 blocks, so 5x3 DXT1 gives 2 * 1 * 8 = 16 bytes. A zero
    // side gives 0.
    return ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}

std::vector<std::uint64_t> dxtLevelSizes(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes, std::uint32_t levels)
{
    std::vector<std::uint64_t> sizes;
    for (std::uint32_t level = 0; level < levels; ++level) {
        sizes.push_back(dxtLevelSize(width, height, blockBytes));
        // Sides halve separately with a floor of 1, so 8x2 runs 8x2, 4x1, 2x1, 1x1.
        width = std::max<std::uint64_t>(1, width / 2);
        height = std::max<std::uint64_t>(1, height / 2);
    }
    return sizes;
}

std::uint64_t dxtChainSize(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes, std::uint32_t levels)
{
    std::uint64_t total = 0;
    for (std::uint64_t size : dxtLevelSizes(width, height, blockBytes, levels))
        total += size;
    return total;
}

std::uint32_t fullMipCount(std::uint64_t width, std::uint64_t height)
{
    // Without this early return the loop below would report 1 level for a zero side.
    if (width == 0 || height == 0)
        return 0;
    std::uint32_t levels = 1;
    // The loop runs while either side is above 1, so 8x2 counts 4 levels.
    while (width > 1 || height > 1) {
        width = std::max<std::uint64_t>(1, width / 2);
        height = std::max<std::uint64_t>(1, height / 2);
        ++levels;
    }
    return levels;
}

std::uint32_t DdsFile::linearSize() const
{
    // The cast keeps only the low 32 bits of the 64-bit size. A set override is used as given,
    // even 0.
    return linearSizeOverride.value_or(static_cast<std::uint32_t>(dxtLevelSize(width, height, dxtBlockBytes(fourCC))));
}

std::vector<std::uint8_t> DdsFile::build() const
{
    // The zero fill leaves every field not written below at 0, such as bytes 24 and 32..75.
    std::vector<std::uint8_t> out(kDdsDataOffset + data.size(), 0);
    std::copy(data.begin(), data.end(), out.begin() + kDdsDataOffset);
    auto putBytes = [&out](std::size_t at, const std::string& bytes) {
        // At most 4 bytes are copied. A shorter string leaves the zeros from the fill.
        std::memcpy(out.data() + at, bytes.data(), std::min<std::size_t>(bytes.size(), 4));
    };
    auto put = [&out](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    // mipCount 0 and 1 both count as no mips here, while byte 28 still stores the value as it is.
    const bool hasMips = mipCount > 1;
    putBytes(0, magic);
    put(4, headerSizeOverride.value_or(kDdsHeaderSize));
    put(8, flagsOverride.value_or(kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPixelFormat | kDdsdLinearSize |
                                  (hasMips ? kDdsdMipMapCount : 0)));
    put(12, height);
    put(16, width);
    put(20, linearSize());
    put(28, mipCount);
    put(76, pixelFormatSizeOverride.value_or(32));
    put(80, pixelFormatFlagsOverride.value_or(kDdpfFourCC));
    putBytes(84, fourCC);
    put(108, capsOverride.value_or(kDdsCapsTexture | (hasMips ? kDdsCapsComplex | kDdsCapsMipMap : 0)));
    // Truncation runs last, so it can cut into the header. A limit at or above the built size
    // leaves the file whole.
    if (truncateTo && *truncateTo < out.size())
        out.resize(*truncateTo);
    return out;
}

DdsFile soundDdsFile(std::uint32_t width, std::uint32_t height, const std::string& fourCC, std::uint32_t mipCount)
{
    DdsFile file;
    file.width = width;
    file.height = height;
    file.fourCC = fourCC;
    file.mipCount = mipCount;
    // The floor of 1 gives a mipCount of 0 the top level's data, while the header still stores 0.
    file.data.resize(dxtChainSize(width, height, dxtBlockBytes(fourCC), std::max<std::uint32_t>(mipCount, 1)));
    for (std::size_t i = 0; i < file.data.size(); ++i)
        file.data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return file;
}
