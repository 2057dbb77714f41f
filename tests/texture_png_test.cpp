// Tests of the converter's DDS decoding: which pixels land where, the alpha of each format, level 0
// only (whatever the mip-map count), and the textures it refuses with the reason it gives.
#include "texture/dxt_decode.h"
#include "platform/message_box_capture.h"
#include "writers/dds_writer.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel pixelAt(const RgbaImage& image, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

constexpr std::uint16_t kRed565 = 0xF800;
constexpr std::uint16_t kGreen565 = 0x07E0;
constexpr std::uint16_t kBlue565 = 0x001F;
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A DXT colour block: two 5:6:5 colours and a 2-bit index per pixel, pixel 0 top-left, row by row.
std::vector<std::uint8_t> colourBlock(std::uint16_t c0, std::uint16_t c1, const std::array<int, 16>& indices)
{
    std::vector<std::uint8_t> out;
    putU16(out, c0);
    putU16(out, c1);
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= static_cast<std::uint32_t>(indices[i]) << (2 * i);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return out;
}

// One colour over the whole block.
std::vector<std::uint8_t> solidBlock(std::uint16_t colour)
{
    return colourBlock(colour, colour, {});
}

DdsFile ddsOf(std::uint32_t width, std::uint32_t height, const std::string& fourCC, std::vector<std::uint8_t> data)
{
    DdsFile file;
    file.width = width;
    file.height = height;
    file.fourCC = fourCC;
    file.data = std::move(data);
    return file;
}

bool decode(const DdsFile& file, RgbaImage& image, std::vector<std::string>& problems)
{
    const std::vector<std::uint8_t> bytes = file.build();
    return decodeDdsTopLevel(readDdsTexture("Textures/t_diffuse.dds", bytes.data(), bytes.size()), image, problems);
}

RgbaImage decodeSound(const DdsFile& file)
{
    RgbaImage image;
    std::vector<std::string> problems;
    EXPECT_TRUE(decode(file, image, problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    return image;
}

TEST(DecodeDdsTopLevel, DxtOneRowsAndColumnsComeOutAsStored)
{
    // Four-colour mode (c0 > c1): row 0 alternates red and blue from the left, row 3 is all blue.
    const RgbaImage image =
        decodeSound(ddsOf(4, 4, "DXT1", colourBlock(kRed565, kBlue565, {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1})));
    ASSERT_EQ(image.width, 4u);
    ASSERT_EQ(image.height, 4u);
    EXPECT_EQ(pixelAt(image, 0, 0), kRed);
    EXPECT_EQ(pixelAt(image, 1, 0), kBlue);
    EXPECT_EQ(pixelAt(image, 0, 1), kRed);
    EXPECT_EQ(pixelAt(image, 0, 3), kBlue);
}

TEST(DecodeDdsTopLevel, DxtOneTransparentColourKeepsAlphaZero)
{
    // Three-colour mode (c0 <= c1): index 3 is the transparent colour.
    const RgbaImage image = decodeSound(ddsOf(4, 4, "DXT1", colourBlock(kBlue565, kRed565, {3, 0, 1, 3})));
    EXPECT_EQ(pixelAt(image, 0, 0).a, 0);
    EXPECT_EQ(pixelAt(image, 3, 0).a, 0);
    EXPECT_EQ(pixelAt(image, 1, 0), kBlue);
    EXPECT_EQ(pixelAt(image, 2, 0), kRed);
}

TEST(DecodeDdsTopLevel, DxtThreeKeepsItsExplicitAlpha)
{
    // Four bits of alpha per pixel, low nibble first: pixel 0 is 0, pixel 1 is 15, pixel 5 is 8.
    std::vector<std::uint8_t> data = {0xF0, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<std::uint8_t> colour = solidBlock(kGreen565);
    data.insert(data.end(), colour.begin(), colour.end());
    const RgbaImage image = decodeSound(ddsOf(4, 4, "DXT3", data));
    EXPECT_EQ(pixelAt(image, 0, 0), (Pixel{0, 255, 0, 0}));
    EXPECT_EQ(pixelAt(image, 1, 0), kGreen);
    EXPECT_EQ(pixelAt(image, 1, 1).a, 0x88);
}

TEST(DecodeDdsTopLevel, DxtFiveKeepsItsInterpolatedAlpha)
{
    // Alpha endpoints 200 and 40 with 3-bit indices: pixel 0 takes index 0, pixel 1 index 1.
    std::vector<std::uint8_t> data = {200, 40, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<std::uint8_t> colour = solidBlock(kBlue565);
    data.insert(data.end(), colour.begin(), colour.end());
    const RgbaImage image = decodeSound(ddsOf(4, 4, "DXT5", data));
    EXPECT_EQ(pixelAt(image, 0, 0), (Pixel{0, 0, 255, 200}));
    EXPECT_EQ(pixelAt(image, 1, 0), (Pixel{0, 0, 255, 40}));
}

TEST(DecodeDdsTopLevel, OnlyTheTopLevelOfAChainIsDecoded)
{
    // 8 x 4 in red over a 4 x 2 level in green and a 2 x 1 level in blue.
    std::vector<std::uint8_t> data;
    for (std::uint16_t colour : {kRed565, kRed565, kGreen565, kBlue565}) {
        const std::vector<std::uint8_t> block = solidBlock(colour);
        data.insert(data.end(), block.begin(), block.end());
    }
    DdsFile file = ddsOf(8, 4, "DXT1", data);
    file.mipCount = 3;
    const RgbaImage image = decodeSound(file);
    ASSERT_EQ(image.width, 8u);
    ASSERT_EQ(image.height, 4u);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(pixelAt(image, x, y), kRed) << x << "," << y;
}

TEST(DecodeDdsTopLevel, SidesThatAreNoMultipleOfFourCutTheEdgeBlocks)
{
    // 5 x 3 needs two blocks side by side: red, then green for column 4.
    std::vector<std::uint8_t> data = solidBlock(kRed565);
    const std::vector<std::uint8_t> green = solidBlock(kGreen565);
    data.insert(data.end(), green.begin(), green.end());
    const RgbaImage image = decodeSound(ddsOf(5, 3, "DXT1", data));
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    ASSERT_EQ(image.pixels.size(), 5u * 3u * 4u);
    EXPECT_EQ(pixelAt(image, 3, 2), kRed);
    EXPECT_EQ(pixelAt(image, 4, 0), kGreen);
    EXPECT_EQ(pixelAt(image, 4, 2), kGreen);
}

// The mip-map count says how many levels follow the top one; whatever it holds (none the upload
// could use among them), the top level is in the file and is decoded.
TEST(DecodeDdsTopLevel, TheTopLevelIsDecodedWhateverTheMipMapCount)
{
    const std::vector<std::uint8_t> blocks = colourBlock(kRed565, kBlue565, {0, 1, 2, 3, 1, 1, 0, 0, 3, 2, 1, 0, 0, 0, 1, 1});
    const RgbaImage counted = decodeSound(ddsOf(4, 4, "DXT1", blocks));
    for (std::uint32_t mipCount : {0u, 0x80000000u, 0xFFFFFFFFu, 40u}) {
        SCOPED_TRACE("mip-map count " + std::to_string(mipCount));
        DdsFile file = ddsOf(4, 4, "DXT1", blocks);
        file.mipCount = mipCount;
        const RgbaImage image = decodeSound(file);
        EXPECT_EQ(image.width, 4u);
        EXPECT_EQ(image.height, 4u);
        EXPECT_EQ(image.pixels, counted.pixels);
    }
}

struct BadTexture {
    const char* what;
    DdsFile file;
    const char* phrase; // in one of the problems reported
};

DdsFile damaged(DdsFile file, void (*damage)(DdsFile&))
{
    damage(file);
    return file;
}

void PrintTo(const BadTexture& texture, std::ostream* out)
{
    *out << texture.what;
}

class DecodeBadTexture : public ::testing::TestWithParam<BadTexture> {};

TEST_P(DecodeBadTexture, IsRefusedWithItsReason)
{
    plat::capturedMessageBoxes().clear();
    RgbaImage image;
    image.width = 1; // whatever out held before is cleared
    std::vector<std::string> problems = {"earlier problem"};
    EXPECT_FALSE(decode(GetParam().file, image, problems));
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.pixels.empty());
    ASSERT_GE(problems.size(), 2u);
    EXPECT_EQ(problems.front(), "earlier problem");
    bool found = false;
    for (std::size_t i = 1; i < problems.size(); ++i)
        found = found || problems[i].find(GetParam().phrase) != std::string::npos;
    EXPECT_TRUE(found) << problems.back();
    // The loader's boxes became problems; none is left behind for the next texture.
    EXPECT_TRUE(plat::capturedMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBadTexture,
    ::testing::Values(
        BadTexture{"NotDds", damaged(soundDdsFile(4, 4, "DXT1", 1), [](DdsFile& f) { f.magic = "PNG "; }),
                   "\"Textures/t_diffuse.dds\" doesn't appear to be a valid .dds file"},
        BadTexture{"ShorterThanHeader", damaged(soundDdsFile(4, 4, "DXT1", 1), [](DdsFile& f) { f.truncateTo = 100; }),
                   "doesn't appear to be a valid .dds file"},
        BadTexture{"UnknownFourCC", damaged(soundDdsFile(4, 4, "DXT5", 1), [](DdsFile& f) { f.fourCC = "ATI2"; }),
                   "doesn't appear to be compressed using DXT1, DXT3, or DXT5"},
        BadTexture{"LinearSizeZero", damaged(soundDdsFile(4, 4, "DXT1", 1), [](DdsFile& f) { f.linearSizeOverride = 0; }),
                   "dwLinearSize is 0"},
        BadTexture{"WidthZero", damaged(soundDdsFile(4, 4, "DXT1", 1), [](DdsFile& f) { f.width = 0, f.linearSizeOverride = 8; }), "0 x 4 pixels: a side of 0"},
        BadTexture{"HeightZero", damaged(soundDdsFile(4, 4, "DXT1", 1), [](DdsFile& f) { f.height = 0, f.linearSizeOverride = 8; }), "4 x 0 pixels: a side of 0"},
        BadTexture{"WiderThanTheLimit", soundDdsFile(kMostTextureSide + 4, 4, "DXT1", 1), "larger than 16384 x 16384"},
        BadTexture{"SidePastSignedRange", damaged(soundDdsFile(4, 4, "DXT1", 1), [](DdsFile& f) { f.height = 0x80000000u, f.linearSizeOverride = 8; }),
                   "4 x 2147483648 pixels: larger than"},
        BadTexture{"LevelCutShort", damaged(soundDdsFile(8, 8, "DXT5", 1), [](DdsFile& f) { f.data.resize(63); }),
                   "level 0 needs 64 bytes of data, the file holds 63"},
        BadTexture{"LinearSizeShortOfTheLevel", damaged(soundDdsFile(8, 8, "DXT5", 1), [](DdsFile& f) { f.linearSizeOverride = 32; }),
                   "level 0 needs 64 bytes of data, the header's linear size gives 32"},
        BadTexture{"CountedChainCutInsideTheTopLevel",
                   damaged(soundDdsFile(8, 8, "DXT1", 4), [](DdsFile& f) { f.data.resize(20), f.mipCount = 0x80000000u; }),
                   "level 0 needs 32 bytes of data, the file holds 20"}),
    [](const ::testing::TestParamInfo<BadTexture>& info) { return std::string(info.param.what); });

} // namespace
