// Writes DXT-compressed DDS files in memory for the sample and test-content generators, tests,
// benchmarks and fuzz seeds, with every header field a reader checks or trusts open to
// deliberate damage.
#pragma once

#include <cstdint>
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
std::uint32_t dxtBlockBytes(const std::string& fourCC);

// The compressed size of one w x h level, in 64 bits so that 2^31-pixel sides do not wrap.
std::uint64_t dxtLevelSize(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes);

// The sizes of levels 0..levels-1, each side halving with a floor of 1 pixel.
std::vector<std::uint64_t> dxtLevelSizes(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes, std::uint32_t levels);

// The sum of dxtLevelSizes: the data size of a sound file with that many levels.
std::uint64_t dxtChainSize(std::uint64_t width, std::uint64_t height, std::uint32_t blockBytes, std::uint32_t levels);

// The number of levels in a full chain down to 1x1 (1 for a 1x1 image, 0 for a 0 side).
std::uint32_t fullMipCount(std::uint64_t width, std::uint64_t height);

// A DDS file. The defaults make a sound 4x4 DXT1 header with one level; data is written
// after the header as given, so a caller chooses whether it matches what the header claims.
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

    std::uint32_t linearSize() const;
    std::vector<std::uint8_t> build() const;
};

// A file whose header and data agree: width x height, the given levels, and exactly the
// chain's bytes of data in a repeating pattern (any bytes decode as some DXT blocks).
DdsFile soundDdsFile(std::uint32_t width, std::uint32_t height, const std::string& fourCC, std::uint32_t mipCount);
