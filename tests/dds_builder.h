// Builds DXT-compressed DDS files in memory for tests and sample content, with every header
// field a reader checks or trusts open to deliberate damage.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

constexpr std::uint32_t kDdsHeaderSize = 124;
constexpr std::uint32_t kDdsDataOffset = 128; // magic (4) + header (124)
constexpr std::uint32_t kDdsdCaps = 0x1;
constexpr std::uint32_t kDdsdHeight = 0x2;
constexpr std::uint32_t kDdsdWidth = 0x4;
constexpr std::uint32_t kDdsdPixelFormat = 0x1000;
constexpr std::uint32_t kDdsdMipMapCount = 0x20000;
constexpr std::uint32_t kDdsdLinearSize = 0x80000;
constexpr std::uint32_t kDdpfFourCC = 0x4;
constexpr std::uint32_t kDdsCapsComplex = 0x8;
constexpr std::uint32_t kDdsCapsTexture = 0x1000;
constexpr std::uint32_t kDdsCapsMipMap = 0x400000;

// Bytes per 4x4 block: 8 for "DXT1", 16 for anything else (DXT3, DXT5).
inline std::uint32_t dxtBlockBytes(const std::string& fourCC)
{
    return fourCC == "DXT1" ? 8 : 16;
}

// The compressed size of one w x h level, in 64 bits so that 2^31-pixel sides do not wrap.
inline std::uint64_t dxtLevelSize(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes)
{
    return ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}

// The sizes of levels 0..levels-1, each side halving with a floor of 1 pixel.
inline std::vector<std::uint64_t> dxtLevelSizes(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes, std::uint32_t levels)
{
    std::vector<std::uint64_t> sizes;
    for (std::uint32_t level = 0; level < levels; ++level) {
        sizes.push_back(dxtLevelSize(width, height, blockBytes));
        width = std::max<std::uint64_t>(1, width / 2);
        height = std::max<std::uint64_t>(1, height / 2);
    }
    return sizes;
}

// The sum of dxtLevelSizes: the data size of a sound file with that many levels.
inline std::uint64_t dxtChainSize(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes, std::uint32_t levels)
{
    std::uint64_t total = 0;
    for (std::uint64_t size : dxtLevelSizes(width, height, blockBytes, levels))
        total += size;
    return total;
}

// The number of levels in a full chain down to 1x1 (1 for a 1x1 image, 0 for a 0 side).
inline std::uint32_t fullMipCount(std::uint64_t width, std::uint64_t height)
{
    if (width == 0 || height == 0)
        return 0;
    std::uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max<std::uint64_t>(1, width / 2);
        height = std::max<std::uint64_t>(1, height / 2);
        ++levels;
    }
    return levels;
}

// A DDS file. The defaults make a sound 4x4 DXT1 header with one level; data is written
// after the header as given, so a test chooses whether it matches what the header claims.
// Flags and caps follow mipCount (MIPMAPCOUNT, COMPLEX and MIPMAP when it is above 1) unless
// overridden; linearSize defaults to the top level's size for width, height and fourCC, cut
// to 32 bits as the field is (so 2^31 x 2^31 DXT1 stores 0).
struct DdsFile {
    std::string magic = "DDS ";  // the first 4 bytes; shorter strings are padded with zeros
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t mipCount = 1;  // stored as it is, also 0
    std::string fourCC = "DXT1"; // 4 bytes as stored, padded with zeros
    std::vector<std::uint8_t> data;
    std::optional<std::uint32_t> linearSizeOverride;
    std::optional<std::uint32_t> headerSizeOverride;
    std::optional<std::uint32_t> flagsOverride;
    std::optional<std::uint32_t> pixelFormatSizeOverride;
    std::optional<std::uint32_t> pixelFormatFlagsOverride;
    std::optional<std::uint32_t> capsOverride;
    std::optional<std::size_t> truncateTo; // cut the built file to this many bytes

    std::uint32_t linearSize() const
    {
        return linearSizeOverride.value_or(static_cast<std::uint32_t>(dxtLevelSize(width, height, dxtBlockBytes(fourCC))));
    }

    std::vector<std::uint8_t> build() const
    {
        std::vector<std::uint8_t> out(kDdsDataOffset + data.size(), 0);
        std::copy(data.begin(), data.end(), out.begin() + kDdsDataOffset);
        auto putBytes = [&out](std::size_t at, const std::string& bytes) {
            std::memcpy(out.data() + at, bytes.data(), std::min<std::size_t>(bytes.size(), 4));
        };
        auto put = [&out](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i)
                out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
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
        if (truncateTo && *truncateTo < out.size())
            out.resize(*truncateTo);
        return out;
    }
};

// A file whose header and data agree: width x height, the given levels, and exactly the
// chain's bytes of data in a repeating pattern (any bytes decode as some DXT blocks).
inline DdsFile soundDdsFile(std::uint32_t width, std::uint32_t height, const std::string& fourCC, std::uint32_t mipCount)
{
    DdsFile file;
    file.width = width;
    file.height = height;
    file.fourCC = fourCC;
    file.mipCount = mipCount;
    file.data.resize(dxtChainSize(width, height, dxtBlockBytes(fourCC), std::max<std::uint32_t>(mipCount, 1)));
    for (std::size_t i = 0; i < file.data.size(); ++i)
        file.data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return file;
}
