// DDS files written by other programs (ImageMagick's convert, and nvcompress for DXT3, which
// ImageMagick 6 cannot write), uploaded by the loader and decoded by OpenGL, compared with what
// ImageMagick decodes from the same file; and their levels against what the tool wrote.
#include "model/mesh.h"
#include "platform/message_box_capture.h"
#include "tests/gl_test_context.h"
#include "tests/temp_folder.h"
#include "texture/dds.h"
#include "writers/dds_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Largest difference in any channel of any pixel between GL's and ImageMagick's decoding of the
// same blocks. The two round the 5:6:5 end points and the 1/3, 2/3 (DXT1/3/5 colour) and 1/7,
// 1/5 (DXT5 alpha) steps differently; the largest seen over the cases below was 1.
constexpr int kTolerance = 2;

enum class Tool { ImageMagick, NvCompress };

struct ThirdPartyCase {
    const char* what;
    Tool tool;
    const char* compression;  // ImageMagick: dds:compression; nvcompress: its format option
    const char* extra;        // ImageMagick: dds:mipmaps (empty: its default, the full chain); nvcompress: more options
    int width, height;
    bool alpha;               // the source picture has varying alpha
    const char* fourCC;       // what the tool writes
    std::uint32_t headerCount; // the mip-map count the tool writes in the header
    std::uint32_t toolLevels; // the levels the tool writes
    std::size_t uploaded;     // the levels the loader uploads from that file
};

const ThirdPartyCase kCases[] = {
    {"convert DXT1 64x64, one level", Tool::ImageMagick, "dxt1", "0", 64, 64, false, "DXT1", 1, 1, 1},
    {"convert DXT1 64x64, full chain", Tool::ImageMagick, "dxt1", "", 64, 64, false, "DXT1", 7, 7, 7},
    // The chain needs 264 bytes, twice the top level is 256: the last 1x1 level is not read.
    {"convert DXT1 64x4, full chain", Tool::ImageMagick, "dxt1", "", 64, 4, false, "DXT1", 7, 7, 6},
    // ImageMagick writes no mip levels for sides that are not powers of two.
    {"convert DXT1 37x19", Tool::ImageMagick, "dxt1", "", 37, 19, false, "DXT1", 1, 1, 1},
    {"convert DXT1 6x3", Tool::ImageMagick, "dxt1", "", 6, 3, false, "DXT1", 1, 1, 1},
    {"convert DXT5 64x64, three more levels", Tool::ImageMagick, "dxt5", "3", 64, 64, true, "DXT5", 4, 4, 4},
    {"convert DXT5 32x8, full chain", Tool::ImageMagick, "dxt5", "", 32, 8, true, "DXT5", 6, 6, 6},
    {"convert DXT5 37x19", Tool::ImageMagick, "dxt5", "", 37, 19, true, "DXT5", 1, 1, 1},
    {"nvcompress DXT3 37x19, full chain", Tool::NvCompress, "-bc2", "", 37, 19, true, "DXT3", 6, 6, 6},
    // nvcompress writes a count of 0 for a single level, and a count of 0 uploads no level.
    {"nvcompress DXT3 64x64, one level", Tool::NvCompress, "-bc2", "-nomips", 64, 64, true, "DXT3", 0, 1, 0},
    {"nvcompress DXT3 16x64, full chain", Tool::NvCompress, "-bc2", "", 16, 64, true, "DXT3", 7, 7, 7},
    {"nvcompress DXT1 37x19, full chain", Tool::NvCompress, "-bc1", "", 37, 19, false, "DXT1", 6, 6, 6},
    {"nvcompress DXT5 37x19, full chain", Tool::NvCompress, "-bc3", "", 37, 19, true, "DXT5", 6, 6, 6},
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const ThirdPartyCase& c, std::ostream* out)
{
    *out << c.what;
}

// A picture with smooth ramps, hard stripes and (optionally) an alpha ramp with a step, written
// as a PAM file that ImageMagick reads.
void writeSourcePicture(const std::string& file, int width, int height, bool alpha)
{
    std::ofstream out(file, std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int r = width > 1 ? x * 255 / (width - 1) : 128;
            const int g = height > 1 ? y * 255 / (height - 1) : 128;
            const int b = ((x / 3 + y / 2) % 2) ? 220 : 30;
            const int a = !alpha ? 255 : (x < width / 2 ? (x + 2 * y) * 255 / (width + 2 * height) : 255 - 4 * (y % 16));
            const char pixel[4] = {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
            out.write(pixel, 4);
        }
    }
}

// Runs a shell command, its output kept in tool.log for the failure message.
::testing::AssertionResult run(const std::string& command)
{
    const int status = std::system((command + " > tool.log 2>&1").c_str());
    if (status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "`" << command << "` failed (status " << status << "): " << readText("tool.log");
}

std::vector<std::uint8_t> readFileBytes(const std::string& file)
{
    const std::string text = readText(file);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

using GetCompressedTexImage = void (*)(GLenum target, GLint level, void* pixels);

class ThirdPartyDds : public GlFolderTest<::testing::TestWithParam<ThirdPartyCase>> {};

TEST_P(ThirdPartyDds, UploadDecodesAsImageMagickDecodesIt)
{
    const ThirdPartyCase& c = GetParam();
    writeSourcePicture("source.pam", c.width, c.height, c.alpha);
    if (c.tool == Tool::ImageMagick) {
        std::string command = std::string("convert source.pam -define dds:compression=") + c.compression;
        if (*c.extra)
            command += std::string(" -define dds:mipmaps=") + c.extra;
        ASSERT_TRUE(run(command + " DDS:tex.dds")) << "ImageMagick's convert is needed (package imagemagick)";
    } else {
        ASSERT_TRUE(run("convert source.pam source.png")) << "ImageMagick's convert is needed (package imagemagick)";
        ASSERT_TRUE(run(std::string("nvcompress ") + c.compression + " " + c.extra + (c.alpha ? " -alpha" : "") +
                        " source.png tex.dds"))
            << "nvcompress is needed (package libnvtt-bin)";
    }
    // ImageMagick's own decoding of the file's top level, as 8-bit RGBA rows, top row first.
    ASSERT_TRUE(run("convert 'tex.dds[0]' -depth 8 rgba:decoded.rgba"));

    // The file is what the table says the tool writes.
    const std::vector<std::uint8_t> file = readFileBytes("tex.dds");
    ASSERT_GE(file.size(), 128u);
    ASSERT_EQ(std::string(file.begin() + 84, file.begin() + 88), c.fourCC);
    ASSERT_EQ(u32At(file, 16), static_cast<std::uint32_t>(c.width));
    ASSERT_EQ(u32At(file, 12), static_cast<std::uint32_t>(c.height));
    const std::uint32_t blockBytes = dxtBlockBytes(c.fourCC);
    ASSERT_EQ(u32At(file, 28), c.headerCount);
    ASSERT_EQ(file.size(), 128 + dxtChainSize(c.width, c.height, blockBytes, c.toolLevels));

    Mesh mesh;
    mesh.texture = uploadDdsTexture("tex.dds").texture;
    ASSERT_NE(mesh.texture, 0u);
    EXPECT_TRUE(plat::capturedMessageBoxes().empty());

    // The levels GL holds: as many as expected, each exactly the file's blocks in chain order.
    auto getCompressed = reinterpret_cast<GetCompressedTexImage>(plat::wglGetProcAddress("glGetCompressedTexImage"));
    ASSERT_NE(getCompressed, nullptr);
    const std::vector<std::uint64_t> sizes = dxtLevelSizes(c.width, c.height, blockBytes, c.toolLevels);
    std::size_t offset = 128;
    std::size_t levels = 0;
    for (GLint level = 0; level < 16; ++level) {
        GLint width = 0, size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        if (width == 0)
            break;
        ++levels;
        ASSERT_LT(static_cast<std::size_t>(level), sizes.size());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        ASSERT_EQ(static_cast<std::uint64_t>(size), sizes[level]) << "level " << level;
        std::vector<std::uint8_t> blocks(static_cast<std::size_t>(size));
        getCompressed(GL_TEXTURE_2D, level, blocks.data());
        EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), file.begin() + offset)) << "level " << level;
        offset += blocks.size();
    }
    EXPECT_EQ(levels, c.uploaded);
    if (c.uploaded == 0)
        return; // nothing for GL to decode

    // GL's decoding of level 0 against ImageMagick's.
    const std::vector<std::uint8_t> expected = readFileBytes("decoded.rgba");
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    std::vector<std::uint8_t> decoded(expected.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int largest = 0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const int difference = std::abs(int(decoded[i]) - int(expected[i]));
        if (difference > largest) {
            largest = difference;
            where = i;
        }
    }
    RecordProperty("largestChannelDifference", largest);
    std::printf("%s: largest channel difference %d\n", c.what, largest);
    EXPECT_LE(largest, kTolerance) << "pixel " << where / 4 % c.width << ", " << where / 4 / c.width << " channel "
                                   << where % 4 << ": GL " << int(decoded[where]) << ", ImageMagick "
                                   << int(expected[where]);
    // A decoding that is all one value would pass a loose comparison with a flat picture; this one is not flat.
    EXPECT_NE(std::count(decoded.begin(), decoded.end(), decoded[0]), static_cast<std::ptrdiff_t>(decoded.size()));
}

std::string caseName(const ::testing::TestParamInfo<ThirdPartyCase>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9'))
            name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, ThirdPartyDds, ::testing::ValuesIn(kCases), caseName);

} // namespace
