// The DDS upload on a real (OSMesa) OpenGL context: the levels the texture gets, their sizes
// and blocks as GL reports them, the filters and binding, and a context without compressed
// textures, which gets the levels decoded.
#include "model/mesh.h"
#include "platform/message_box_capture.h"
#include "tests/gl_test_context.h"
#include "tests/temp_folder.h"
#include "texture/dds.h"
#include "writers/dds_writer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The loader is handed this backslash form, while upload() and the failure test write and remove
// the file through the forward-slash path; the tests expect both to name the same file.
const char kPath[] = "Content\\Textures\\t_diffuse.dds";

using GetCompressedTexImage = void (*)(GLenum target, GLint level, void* pixels);

// One level of the bound 2D texture as GL holds it; width 0 when the level is not there.
struct GlLevel {
    // Each field is filled by glGetTexLevelParameteriv. compressed holds GL's true or false, and
    // compressedSize is the byte count GL reports for a compressed level.
    GLint width = 0, height = 0, internalFormat = 0, compressed = 0, compressedSize = 0;
    std::vector<std::uint8_t> blocks;
};

// Width is asked first, and a width of 0 returns at once. The other fields then stay 0 and blocks
// stays empty.
GlLevel boundLevel(GLint level)
{
    GlLevel out;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &out.width);
    if (out.width == 0)
        return out;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &out.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &out.internalFormat);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED, &out.compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &out.compressedSize);
    // Not a GL 1.1 entry point: looked up by name, as the loader does for its upload call.
    auto get = reinterpret_cast<GetCompressedTexImage>(plat::wglGetProcAddress("glGetCompressedTexImage"));
    // Blocks are read back only for a compressed level with a positive size and a found entry
    // point. A decoded RGBA level keeps blocks empty, so the decoding test compares texels
    // instead.
    if (get && out.compressed && out.compressedSize > 0) {
        out.blocks.resize(static_cast<std::size_t>(out.compressedSize));
        get(GL_TEXTURE_2D, level, out.blocks.data());
    }
    return out;
}

// The levels 0, 1, ... of the bound texture up to the first one that is not there.
std::vector<GlLevel> boundLevels()
{
    std::vector<GlLevel> levels;
    // Stops at the first missing level, so a gap followed by later levels would not be seen. 32
    // only bounds the loop.
    for (GLint level = 0; level < 32; ++level) {
        GlLevel l = boundLevel(level);
        if (l.width == 0)
            break;
        levels.push_back(l);
    }
    // Left pending, this error would fail the later EXPECT_EQ(glGetError(), GL_NO_ERROR) checks,
    // which belong to the upload.
    while (glGetError() != GL_NO_ERROR) {
        // Asking past the context's largest level index is an error; the loop has its answer.
    }
    return levels;
}

GLint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

GLint textureParameter(GLenum parameter)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

class DdsUpload : public GlFolderTest<> {
protected:
    void SetUp() override
    {
        GlFolderTest::SetUp();
        // Drains errors left from context setup, so each test's glGetError checks see only its own
        // calls. The loop stops at once if the base SetUp failed fatally.
        while (!HasFatalFailure() && glGetError() != GL_NO_ERROR) {
        }
    }

    // Writes the file at kPath and uploads it into a fresh mesh.
    Mesh upload(const DdsFile& file)
    {
        writeBytes("Content/Textures/t_diffuse.dds", file.build());
        Mesh mesh;
        // Only the texture name of the loader's result is kept. Every upload in a test shares one
        // context, and no texture is deleted between cases.
        mesh.texture = uploadDdsTexture(kPath).texture;
        return mesh;
    }
};

// A side past 2^31 - 1, with data enough for a small level: plans nothing.
DdsFile sides2to31()
{
    DdsFile file = soundDdsFile(4, 4, "DXT1", 1);
    // 0x80000000 is 2^31, one past the largest GLint. The case expects a texture name but no
    // level.
    file.width = 0x80000000u;
    // The override gives a nonzero linear size, and 64 bytes of data would cover an 8-byte 4 x 4
    // DXT1 level, so only the width can stop the plan.
    file.linearSizeOverride = 8;
    file.data.resize(64);
    return file;
}

struct Size {
    // bytes is the compressed size GL should report. It counts 4 x 4 blocks rounded up: DXT3 37 x
    // 19 is 10 x 5 blocks times 16, which is 800.
    GLint width, height, bytes;
};

struct UploadCase {
    const char* what;
    DdsFile file;
    std::vector<Size> levels;
};

TEST_F(DdsUpload, TheTextureHoldsThePlannedLevelsWithTheFilesBlocks)
{
    DdsFile cut = soundDdsFile(256, 256, "DXT5", 9);
    // 256 x 256 DXT5 levels take 65536, 16384 and 4096 bytes. The data stops one byte short of
    // level 2, so only two levels are expected.
    cut.data.resize(65536 + 16384 + 4095);
    DdsFile zeroSides = soundDdsFile(4, 4, "DXT1", 1);
    zeroSides.width = 0;
    zeroSides.height = 0;
    zeroSides.linearSizeOverride = 8; // else the builder derives 0 from the sides
    const std::vector<UploadCase> cases = {
        {"DXT5 256 x 256, nine levels", soundDdsFile(256, 256, "DXT5", 9),
         {{256, 256, 65536}, {128, 128, 16384}, {64, 64, 4096}, {32, 32, 1024}, {16, 16, 256}, {8, 8, 64},
          {4, 4, 16}, {2, 2, 16}, {1, 1, 16}}},
        {"DXT1 2 x 1, one level", soundDdsFile(2, 1, "DXT1", 1), {{2, 1, 8}}},
        {"DXT1 64 x 64, count 0", soundDdsFile(64, 64, "DXT1", 0), {}},
        {"DXT3 37 x 19, six levels", soundDdsFile(37, 19, "DXT3", 6),
         {{37, 19, 800}, {18, 9, 240}, {9, 4, 48}, {4, 2, 16}, {2, 1, 16}, {1, 1, 16}}},
        {"DXT1 8 x 32 tall", soundDdsFile(8, 32, "DXT1", 3), {{8, 32, 128}, {4, 16, 32}, {2, 8, 16}}},
        {"DXT5 cut short inside level 2", cut, {{256, 256, 65536}, {128, 128, 16384}}},
        {"0 x 0 with a linear size: one 1 x 1 level", zeroSides, {{1, 1, 8}}},
        {"width 2^31: no level", sides2to31(), {}},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh = upload(c.file);
        ASSERT_NE(mesh.texture, 0u);
        EXPECT_TRUE(glIsTexture(mesh.texture));
        // upload leaves its texture bound, and boundLevels reads whatever is bound.
        EXPECT_EQ(boundTexture(), static_cast<GLint>(mesh.texture));
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const std::vector<GlLevel> levels = boundLevels();
        ASSERT_EQ(levels.size(), c.levels.size());
        // Only DXT1, DXT3 and DXT5 appear in the table, so any other fourCC falls to DXT5 here.
        const GLint format = c.file.fourCC == "DXT1" ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                             : c.file.fourCC == "DXT3" ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                       : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        // The file's levels lie back to back in chain order, so level i starts after the expected
        // sizes of levels 0 to i - 1.
        std::size_t offset = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            EXPECT_EQ(levels[i].width, c.levels[i].width);
            EXPECT_EQ(levels[i].height, c.levels[i].height);
            EXPECT_EQ(levels[i].internalFormat, format);
            EXPECT_TRUE(levels[i].compressed);
            EXPECT_EQ(levels[i].compressedSize, c.levels[i].bytes);
            // Keeps the slice built below inside file.data before it is compared.
            ASSERT_LE(offset + levels[i].blocks.size(), c.file.data.size());
            EXPECT_EQ(levels[i].blocks, std::vector<std::uint8_t>(c.file.data.begin() + offset,
                                                                  c.file.data.begin() + offset + c.levels[i].bytes));
            offset += static_cast<std::size_t>(c.levels[i].bytes);
        }
        EXPECT_TRUE(plat::capturedMessageBoxes().empty());
    }
}

TEST_F(DdsUpload, EachUploadMakesANewTextureAndLeavesItBound)
{
    Mesh first = upload(soundDdsFile(8, 8, "DXT1", 1));
    // A second upload must get a new name and become the binding, without touching the first
    // texture.
    Mesh second = upload(soundDdsFile(8, 8, "DXT5", 1));
    ASSERT_NE(first.texture, 0u);
    ASSERT_NE(second.texture, 0u);
    EXPECT_NE(first.texture, second.texture);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(second.texture));
    // The first texture kept its own level.
    glBindTexture(GL_TEXTURE_2D, first.texture);
    const std::vector<GlLevel> levels = boundLevels();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].internalFormat, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
}

TEST_F(DdsUpload, AFileThatCannotBeUsedLeavesTheMeshAndTheBindingAlone)
{
    DdsFile notDds = soundDdsFile(8, 8, "DXT1", 1);
    notDds.magic = "PNG ";
    DdsFile notDxt = soundDdsFile(8, 8, "DXT1", 1);
    // A well-formed file whose fourCC is none of DXT1, DXT3 or DXT5.
    notDxt.fourCC = "ATI2";
    struct Case {
        const char* what;
        std::optional<DdsFile> file;
    } cases[] = {{"no file", std::nullopt}, {"not a DDS file", notDds}, {"not DXT", notDxt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have written the file, so "no file" removes it first. Removing a
        // missing file just returns false.
        std::filesystem::remove("Content/Textures/t_diffuse.dds");
        if (c.file)
            writeBytes("Content/Textures/t_diffuse.dds", c.file->build());
        // Cleared so the count of 1 below is this case's own message.
        plat::capturedMessageBoxes().clear();
        Mesh mesh;
        mesh.texture = uploadDdsTexture(kPath).texture;
        EXPECT_EQ(mesh.texture, 0u);
        // The fresh fixture has nothing bound, so a binding of 0 shows a failed upload bound no
        // texture.
        EXPECT_EQ(boundTexture(), 0);
        EXPECT_EQ(plat::capturedMessageBoxes().size(), 1u);
    }
}

// Level i of the bound texture as GL samples it: RGBA bytes, top row first.
std::vector<std::uint8_t> boundTexels(GLint level, const GlLevel& size)
{
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(size.width) * size.height * 4);
    // Packs rows with no padding, so the buffer of width * height * 4 bytes is exactly what GL
    // writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int most = 0;
    // Compares only up to the shorter vector. Callers assert equal sizes first.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// A context without compressed textures gets every planned level decoded to RGBA: the same
// sizes, and the texels Mesa's own decoding of the blocks gives, within a step of rounding of the
// interpolated colours (the two decoders round the thirds differently).
TEST_F(DdsUpload, AContextWithoutCompressedTexturesGetsEachLevelDecoded)
{
    DdsFile cut = soundDdsFile(64, 64, "DXT5", 7);
    // 64 x 64 DXT5 levels take 4096, 1024 and 256 bytes. The data ends 100 bytes into level 2, so
    // two levels are expected.
    cut.data.resize(4096 + 1024 + 100);
    struct Case {
        const char* what;
        DdsFile file;
        std::size_t levels;
    } cases[] = {
        {"DXT1 64 x 64, seven levels, both block modes", soundDdsFile(64, 64, "DXT1", 7), 7},
        {"DXT3 37 x 19, six levels", soundDdsFile(37, 19, "DXT3", 6), 6},
        {"DXT5 2 x 1", soundDdsFile(2, 1, "DXT5", 1), 1},
        {"DXT5 cut short inside level 2", cut, 2},
        {"DXT1 count 0", soundDdsFile(8, 8, "DXT1", 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // nullptr hides nothing, so this reference upload goes through the compressed path and GL
        // holds the file's own blocks.
        plat::hideEntryPointForTests(nullptr);
        ASSERT_TRUE(contextTakesCompressedTextures());
        Mesh compressed = upload(c.file);
        const std::vector<GlLevel> reference = boundLevels();
        ASSERT_EQ(reference.size(), c.levels);

        // Hiding this entry point makes the context report no compressed textures, so the second
        // upload of the same file must decode on the CPU.
        plat::hideEntryPointForTests("glCompressedTexImage2DARB");
        ASSERT_FALSE(contextTakesCompressedTextures());
        Mesh decoded = upload(c.file);
        ASSERT_NE(decoded.texture, 0u);
        EXPECT_EQ(boundTexture(), static_cast<GLint>(decoded.texture));
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        const std::vector<GlLevel> levels = boundLevels();
        ASSERT_EQ(levels.size(), c.levels);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            EXPECT_EQ(levels[i].width, reference[i].width);
            EXPECT_EQ(levels[i].height, reference[i].height);
            EXPECT_FALSE(levels[i].compressed);
            // Decoded levels are expected as plain 8-bit RGBA, not as a compressed format.
            EXPECT_EQ(levels[i].internalFormat, GL_RGBA8);
            const GLint level = static_cast<GLint>(i);
            const std::vector<std::uint8_t> ours = boundTexels(level, levels[i]);
            // Reads Mesa's decoding of the same level from the compressed reference texture. The
            // decoded texture is then bound again, because the next level's read relies on it.
            glBindTexture(GL_TEXTURE_2D, compressed.texture);
            const std::vector<std::uint8_t> mesas = boundTexels(level, reference[i]);
            glBindTexture(GL_TEXTURE_2D, decoded.texture);
            ASSERT_EQ(ours.size(), mesas.size());
            // The two decoders may differ by one step of rounding in the interpolated colours, so
            // a difference of 1 is allowed.
            EXPECT_LE(largestDifference(ours, mesas), 1);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(plat::capturedMessageBoxes().empty());
    }
}

} // namespace
