// The DDS loader without OpenGL: its messages (returned by the reader, shown as boxes by the
// viewer's loader), the magic and FourCC checks, how much data it reads, and the level plan for
// sound, cut short and damaged headers.
#include "platform/message_box.h"
#include "platform/message_box_capture.h"
#include "tests/temp_folder.h"
#include "texture/dds.h"
#include "writers/dds_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Compares all four fields, so EXPECT_EQ can check a whole vector from planDdsUpload against an
// expected list of levels.
bool operator==(const DdsLevel& a, const DdsLevel& b)
{
    return a.width == b.width && a.height == b.height && a.offset == b.offset && a.size == b.size;
}

// Lets gtest print a failing level as {WxH at offset, size bytes} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const DdsLevel& l)
{
    return out << "{" << l.width << "x" << l.height << " at " << l.offset << ", " << l.size << " bytes}";
}

namespace {

// Every box the loader shows is expected to carry this type: an OK button with the exclamation
// icon.
const unsigned kWarningOk = plat::MB_OK | plat::MB_ICONEXCLAMATION;

// Hands bytes in memory straight to the reader; the path is only what the message quotes, "t.dds"
// unless a test needs a particular one.
DdsRead readBytes(const std::vector<std::uint8_t>& bytes, const std::string& path = "t.dds")
{
    return readDdsTexture(path, bytes.data(), bytes.size());
}

// The image of a file the reader takes without a word.
std::optional<DdsImage> loadFile(const DdsFile& file)
{
    // Any message at all fails the calling test, even when an image comes back, as it does with a
    // zero linear size.
    DdsRead read = readBytes(file.build());
    EXPECT_EQ(read.message, "");
    return std::move(read.image);
}

// The one box the loader showed, checked for the caption, icon, button and owner every box has.
void expectOneBox(const std::string& text)
{
    // ASSERT_EQ here returns only from this helper, not from the test that called it; the text
    // checks after it are simply skipped when the count is wrong.
    const auto& boxes = plat::capturedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "expected one box saying: " << text;
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].type, kWarningOk);
    EXPECT_FALSE(boxes[0].hadOwner);
}

class DdsLoader : public ::testing::Test {
protected:
    // The captured boxes start empty for every test, so expectOneBox counts only this test's
    // boxes.
    void SetUp() override { plat::capturedMessageBoxes().clear(); }
};

// ---- Messages ----------------------------------------------------------------------------

const std::string kTexturePath = "Content\\Textures\\rock_diffuse.dds";

// The three failure texts the loader must produce, with the path put in exactly as it was passed,
// backslashes and all.
std::string notFound(const std::string& path)
{
    return "loadDDSTextureFile couldn't find, or failed to load \"" + path + "\"";
}
std::string notValid(const std::string& path)
{
    return "The file \"" + path + "\" doesn't appear to be a valid .dds file!";
}
std::string notDxt(const std::string& path)
{
    return "The file \"" + path + "\" doesn't appear to be compressed using DXT1, DXT3, or DXT5!";
}

// loads is true for the one case where a message comes with an image anyway.
struct MessageCase {
    const char* what;
    std::optional<std::vector<std::uint8_t>> bytes; // none: no file at all
    std::string message;
    bool loads;
};

// withMagic, withFourCC and cutTo each start from a sound 4x4 file and damage one thing. Any
// failing case then points at that one change.
DdsFile withMagic(const std::string& magic)
{
    DdsFile file = soundDdsFile(4, 4, "DXT1", 1);
    file.magic = magic;
    return file;
}

DdsFile withFourCC(const std::string& fourCC)
{
    DdsFile file = soundDdsFile(4, 4, "DXT1", 1);
    file.fourCC = fourCC;
    return file;
}

// The DXT5 4x4 file is 128 + 16 = 144 bytes, so cutTo(4) leaves only the magic and cutTo(127)
// stops one byte short of the data.
DdsFile cutTo(std::size_t size)
{
    DdsFile file = soundDdsFile(4, 4, "DXT5", 1);
    file.truncateTo = size;
    return file;
}

TEST_F(DdsLoader, EachFailureHasItsMessageWithThePathAsGivenAndTheViewerShowsItOnce)
{
    // A zero linear size is the only case here that loads yet still yields a message.
    DdsFile zeroLinear = soundDdsFile(4, 4, "DXT5", 1);
    zeroLinear.linearSizeOverride = 0;
    // "DDS\0" builds a 3-character std::string, so putBytes copies three bytes and the fourth
    // stays 0. withFourCC("") likewise leaves all four FourCC bytes 0.
    const std::vector<MessageCase> cases = {
        {"no file", std::nullopt, notFound(kTexturePath), false},
        {"empty file", std::vector<std::uint8_t>{}, notValid(kTexturePath), false},
        {"ends inside the magic", std::vector<std::uint8_t>{'D', 'D', 'S'}, notValid(kTexturePath), false},
        {"ends just after the magic", cutTo(4).build(), notValid(kTexturePath), false},
        {"ends inside the header", cutTo(127).build(), notValid(kTexturePath), false},
        {"magic of another format", withMagic("\x89PNG").build(), notValid(kTexturePath), false},
        {"magic without its space", withMagic("DDS\0").build(), notValid(kTexturePath), false},
        {"DXT2", withFourCC("DXT2").build(), notDxt(kTexturePath), false},
        {"DXT4", withFourCC("DXT4").build(), notDxt(kTexturePath), false},
        {"lower-case dxt1", withFourCC("dxt1").build(), notDxt(kTexturePath), false},
        {"DX10 extended header", withFourCC("DX10").build(), notDxt(kTexturePath), false},
        {"no FourCC", withFourCC("").build(), notDxt(kTexturePath), false},
        {"linear size 0", zeroLinear.build(), "dwLinearSize is 0!", true},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own TempFolder. The file is written with forward slashes, while the
        // loader is asked for the backslash path kTexturePath, which the messages must quote.
        TempFolder folder;
        if (c.bytes)
            writeBytes("Content/Textures/rock_diffuse.dds", *c.bytes);
        // Cleared before each case because expectOneBox wants exactly the one box from the second
        // call below.
        plat::capturedMessageBoxes().clear();
        // With DdsMessage::Returned the message only comes back in the result. The default call on
        // the next load shows the same text as a box.
        const DdsRead read = loadDDSTextureFile(kTexturePath, DdsMessage::Returned);
        EXPECT_EQ(read.image.has_value(), c.loads);
        EXPECT_EQ(read.message, c.message);
        EXPECT_TRUE(plat::capturedMessageBoxes().empty()) << "a returned message is not shown";
        std::optional<DdsImage> image = loadDDSTextureFile(kTexturePath).image;
        EXPECT_EQ(image.has_value(), c.loads);
        expectOneBox(c.message);
    }
}

TEST_F(DdsLoader, SomethingThatIsNotAFileCannotBeLoaded)
{
    TempFolder folder;
    // A directory at the texture's path must give the not-found box, not a failed read of
    // something else.
    std::filesystem::create_directories("Content/Textures/rock_diffuse.dds");
    EXPECT_FALSE(loadDDSTextureFile(kTexturePath).image);
    expectOneBox(notFound(kTexturePath));
}

TEST_F(DdsLoader, AZeroLinearSizeGoesOnWithNoData)
{
    // Even with mip levels claimed and data present, a zero linear size reads nothing.
    DdsFile file = soundDdsFile(8, 8, "DXT5", 4);
    // With a 4-level 8x8 DXT5 chain present, the header's width and count still reach the image.
    // The pixels stay empty, so the plan has no level.
    file.linearSizeOverride = 0;
    const DdsRead read = readBytes(file.build());
    EXPECT_EQ(read.message, "dwLinearSize is 0!");
    ASSERT_TRUE(read.image);
    EXPECT_TRUE(read.image->pixels.empty());
    EXPECT_EQ(read.image->width, 8);
    EXPECT_EQ(read.image->numMipMaps, 4);
    EXPECT_TRUE(planDdsUpload(*read.image).empty());
}

TEST_F(DdsLoader, ALongPathIsCutToFitTheMessage)
{
    // 17 + 300 + 12 = 329 characters of path alone. Every message must come back cut to its first
    // 255 characters, not rejected or overrun.
    const std::string longPath = "Content\\Textures\\" + std::string(300, 'p') + "_diffuse.dds";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string fullMessage;
    } cases[] = {
        {"not valid", withMagic("XXXX").build(), notValid(longPath)},
        {"not DXT", withFourCC("ABCD").build(), notDxt(longPath)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DdsRead read = readBytes(c.bytes, longPath);
        EXPECT_FALSE(read.image);
        EXPECT_EQ(read.message, c.fullMessage.substr(0, 255));
    }
    // The cannot-load message, for a path too long to exist.
    plat::capturedMessageBoxes().clear();
    EXPECT_FALSE(loadDDSTextureFile(longPath).image);
    expectOneBox(notFound(longPath).substr(0, 255));
}

TEST_F(DdsLoader, APathWithPercentSignsIsPutInAsItIs)
{
    // Taken as a format, these would print garbage or write through %n.
    const std::string path = "Content\\Textures\\100%s%n%d%%_diffuse.dds";
    // The reader and the box must both show the percent signs verbatim.
    const DdsRead read = readBytes(withMagic("XXXX").build(), path);
    EXPECT_FALSE(read.image);
    EXPECT_EQ(read.message, notValid(path));
    EXPECT_FALSE(loadDDSTextureFile(path).image);
    expectOneBox(notFound(path));
}

TEST_F(DdsLoader, AMessageThatJustFitsIsNotCut)
{
    // 255 characters of text and the terminating zero fill the 256-character buffer exactly.
    const std::string prefix = "The file \"";
    const std::string suffix = "\" doesn't appear to be a valid .dds file!";
    // 255 - 10 - 41 = 204 'q's, so the whole message is exactly 255 characters and must come
    // through whole.
    const std::string path(255 - prefix.size() - suffix.size(), 'q');
    const DdsRead read = readBytes(withMagic("XXXX").build(), path);
    EXPECT_EQ(read.message, notValid(path));
    EXPECT_EQ(read.message.size(), 255u);
}

// ---- The magic and the FourCC ------------------------------------------------------------

TEST_F(DdsLoader, EveryByteOfTheMagicCounts)
{
    const std::string magic = "DDS ";
    // Every position and value is tried, 4 x 256 = 1024 files. Only the 4 where the byte is
    // unchanged may load, and each of the other 1020 must give a message and no image.
    for (int position = 0; position < 4; ++position) {
        for (int value = 0; value < 256; ++value) {
            std::string changed = magic;
            changed[position] = static_cast<char>(value);
            std::vector<std::uint8_t> bytes = withMagic(magic).build();
            bytes[position] = static_cast<std::uint8_t>(value);
            const DdsRead read = readBytes(bytes);
            // The expectation is worked out on a separate string, not from the bytes given to the
            // reader.
            const bool expected = changed == magic;
            EXPECT_EQ(read.image.has_value(), expected) << "byte " << position << " = " << value;
            EXPECT_EQ(read.message.empty(), expected) << "byte " << position << " = " << value;
        }
    }
}

// The three accepted FourCCs each map to their own format code. A 12x20 chain of 3 levels keeps
// the sides off the block size.
TEST_F(DdsLoader, TheFourCCChoosesTheFormat)
{
    struct Case {
        const char* fourCC;
        std::int32_t format;
    } cases[] = {
        {"DXT1", 0x83F1}, // the RGBA variant of DXT1
        {"DXT3", 0x83F2},
        {"DXT5", 0x83F3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fourCC);
        DdsFile file = soundDdsFile(12, 20, c.fourCC, 3);
        std::optional<DdsImage> image = loadFile(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->format, c.format);
        EXPECT_EQ(image->width, 12);
        EXPECT_EQ(image->height, 20);
        EXPECT_EQ(image->numMipMaps, 3);
    }
}

TEST_F(DdsLoader, HeaderFieldsOtherThanTheFiveUsedAreIgnored)
{
    // Header size, flags, pixel-format size and flags, and caps all wrong: still loads.
    DdsFile file = soundDdsFile(8, 8, "DXT3", 2);
    // Header size, flags, pixel-format size and flags, and caps may all be wrong. An 8x8 DXT3 file
    // with two levels has a linear size of 64, times 4 gives 256 bytes allowed, so its 64 + 16 =
    // 80 bytes of data all come through.
    file.headerSizeOverride = 0;
    file.flagsOverride = 0;
    file.pixelFormatSizeOverride = 0xFFFFFFFF;
    file.pixelFormatFlagsOverride = 0;
    file.capsOverride = 0;
    std::optional<DdsImage> image = loadFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, kFormatDxt3);
    EXPECT_EQ(image->numMipMaps, 2);
    EXPECT_EQ(image->pixels, file.data);
}

// ---- How much data is read ---------------------------------------------------------------

DdsFile withData(const std::string& fourCC, std::uint32_t mipCount, std::uint32_t linearSize, std::size_t dataBytes)
{
    // The header says 256x256, but the linear size and the data length are set freely. The pattern
    // i * 13 + 5 makes a wrong start or length show in the compared bytes.
    DdsFile file;
    file.width = 256;
    file.height = 256;
    file.fourCC = fourCC;
    file.mipCount = mipCount;
    file.linearSizeOverride = linearSize;
    file.data.resize(dataBytes);
    for (std::size_t i = 0; i < dataBytes; ++i)
        file.data[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return file;
}

// With a count above 1, DXT1 allows twice the linear size and DXT3 or DXT5 four times; a count of
// 0 or 1 allows the linear size alone. The amount read is then capped at what follows the header:
// DXT5 count 9 at 65536 reads 262144 of 327680 bytes, but only 70000 when that is all there is.
TEST_F(DdsLoader, DataSizeIsTheLinearSizeTimesTheFactorOnlyWithMipLevels)
{
    struct Case {
        const char* what;
        DdsFile file;
        std::size_t expected;
    } cases[] = {
        {"DXT1, count 0: the linear size", withData("DXT1", 0, 100, 1000), 100},
        {"DXT1, count 1: the linear size", withData("DXT1", 1, 100, 1000), 100},
        {"DXT1, count 2: twice", withData("DXT1", 2, 100, 1000), 200},
        {"DXT3, count 1: the linear size", withData("DXT3", 1, 100, 1000), 100},
        {"DXT3, count 2: four times", withData("DXT3", 2, 100, 1000), 400},
        {"DXT5, count 9: four times", withData("DXT5", 9, 65536, 5 * 65536), 4 * 65536},
        {"DXT5, count 0x80000000 (above 1 as unsigned)", withData("DXT5", 0x80000000u, 100, 1000), 400},
        {"claim larger than the file: what the file holds", withData("DXT5", 9, 65536, 70000), 70000},
        {"no data after the header", withData("DXT1", 1, 8, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DdsImage> image = loadFile(c.file);
        ASSERT_TRUE(image);
        // Exactly the file's bytes from offset 128 on: none made up, none left uninitialised.
        EXPECT_EQ(image->pixels, std::vector<std::uint8_t>(c.file.data.begin(), c.file.data.begin() + c.expected));
    }
}

TEST_F(DdsLoader, AFileReadIntoAReusedBufferGivesExactlyItsData)
{
    TempFolder folder;
    // 5000 bytes of 0xEE stand for what an earlier, larger file left behind, so a read that keeps
    // stale bytes shows them.
    std::vector<std::uint8_t> buffer(5000, 0xEE); // what an earlier, larger file left
    for (const DdsFile& file : {withData("DXT5", 2, 100, 1000), withData("DXT1", 1, 8, 0), withData("DXT1", 1, 64, 30)}) {
        writeBytes("Content/Textures/rock_diffuse.dds", file.build());
        // The loader gets the 0xEE buffer as its per-thread load buffer for this one call, and the
        // second swap takes it back.
        plat::threadLoadBuffer().swap(buffer);
        DdsRead read = loadDDSTextureFile(kTexturePath, DdsMessage::Returned);
        plat::threadLoadBuffer().swap(buffer);
        ASSERT_TRUE(read.image);
        // DXT5 with two levels allows 4 x 100 = 400 bytes; the DXT1 files have count 1 and linear
        // sizes up to 64. So each expects its own data up to that cap: 400, 0 and 30 bytes.
        const std::size_t expected = std::min<std::size_t>(file.data.size(), read.image->format == kFormatDxt5 ? 400 : 64);
        EXPECT_EQ(read.image->pixels, std::vector<std::uint8_t>(file.data.begin(), file.data.begin() + expected));
        buffer.swap(read.image->pixels); // as the loader hands the storage back
    }
}

TEST_F(DdsLoader, AHugeLinearSizeTakesOnlyWhatTheFileHolds)
{
    // 0xFFFFFFFF x 4 would be about 16 GiB; the file holds 64 bytes of data.
    for (std::uint32_t mipCount : {1u, 2u}) {
        SCOPED_TRACE(mipCount);
        // Only 64 bytes follow the header, whatever the claim. A capacity of at most 64 shows
        // nothing was reserved for the claimed size.
        DdsFile file = withData("DXT5", mipCount, 0xFFFFFFFFu, 64);
        std::optional<DdsImage> image = loadFile(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixels, file.data);
        EXPECT_LE(image->pixels.capacity(), 64u);
    }
}

// ---- The level plan ----------------------------------------------------------------------

struct PlanCase {
    const char* what;
    DdsFile file;
    std::vector<DdsLevel> levels;
};

// Keeps the header as it is and shortens only the data, so the plan must stop at the first level
// that runs out.
DdsFile cutAfter(DdsFile file, std::size_t dataBytes)
{
    file.data.resize(dataBytes);
    return file;
}

// withData with free sides, for sides and counts no sound chain has.
DdsFile sides(std::uint32_t width, std::uint32_t height, const std::string& fourCC, std::uint32_t mipCount,
              std::uint32_t linearSize, std::size_t dataBytes)
{
    DdsFile file = withData(fourCC, mipCount, linearSize, dataBytes);
    file.width = width;
    file.height = height;
    return file;
}

// Offsets are the running sum of the sizes before, and each size is blocks across times blocks
// down times block bytes. 37x19 DXT1 is 10 x 5 blocks = 400 bytes, then 18x9 is 5 x 3 = 120. Below
// 4x4 a level still costs a whole block, and a 0 side counts as 1.
TEST_F(DdsLoader, PlanHalvesEachSideWithAFloorOfOne)
{
    const std::vector<PlanCase> cases = {
        {"DXT5 256 x 256, nine levels", soundDdsFile(256, 256, "DXT5", 9),
         {{256, 256, 0, 65536}, {128, 128, 65536, 16384}, {64, 64, 81920, 4096}, {32, 32, 86016, 1024},
          {16, 16, 87040, 256}, {8, 8, 87296, 64}, {4, 4, 87360, 16}, {2, 2, 87376, 16}, {1, 1, 87392, 16}}},
        {"DXT1 2 x 1: one 8-byte block", soundDdsFile(2, 1, "DXT1", 1), {{2, 1, 0, 8}}},
        {"DXT1 2 x 1, two levels", soundDdsFile(2, 1, "DXT1", 2), {{2, 1, 0, 8}, {1, 1, 8, 8}}},
        {"DXT3 8 x 2, tall side floors at 1 first", soundDdsFile(8, 2, "DXT3", 4),
         {{8, 2, 0, 32}, {4, 1, 32, 16}, {2, 1, 48, 16}, {1, 1, 64, 16}}},
        {"DXT1 37 x 19: integer halving", soundDdsFile(37, 19, "DXT1", 6),
         {{37, 19, 0, 400}, {18, 9, 400, 120}, {9, 4, 520, 24}, {4, 2, 544, 8}, {2, 1, 552, 8}, {1, 1, 560, 8}}},
        {"DXT5 3 x 300 tall", soundDdsFile(3, 300, "DXT5", 3),
         {{3, 300, 0, 1200}, {1, 150, 1200, 608}, {1, 75, 1808, 304}}},
        {"DXT1 count 0: no level", soundDdsFile(64, 64, "DXT1", 0), {}},
        {"count past the chain: 1 x 1 levels go on", sides(1, 1, "DXT5", 4, 16, 64),
         {{1, 1, 0, 16}, {1, 1, 16, 16}, {1, 1, 32, 16}, {1, 1, 48, 16}}},
        {"0 x 0 with a linear size: one 1 x 1 level", sides(0, 0, "DXT1", 1, 8, 8), {{1, 1, 0, 8}}},
        {"0 x 16", sides(0, 16, "DXT3", 2, 64, 128), {{1, 16, 0, 64}, {1, 8, 64, 32}}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DdsImage> image = loadFile(c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(planDdsUpload(*image), c.levels);
    }
}

TEST_F(DdsLoader, PlanStopsAtTheFirstLevelThatIsNotAllThere)
{
    // The full nine-level chain is 87408 bytes, so cutting at 87407 drops only the 1x1 level.
    const DdsFile dxt5 = soundDdsFile(256, 256, "DXT5", 9);
    const std::vector<PlanCase> cases = {
        {"cut inside level 2", cutAfter(dxt5, 65536 + 16384 + 100), {{256, 256, 0, 65536}, {128, 128, 65536, 16384}}},
        {"cut one byte short of level 0", cutAfter(dxt5, 65535), {}},
        {"cut one byte short of the last level", cutAfter(dxt5, 87407), 
         {{256, 256, 0, 65536}, {128, 128, 65536, 16384}, {64, 64, 81920, 4096}, {32, 32, 86016, 1024},
          {16, 16, 87040, 256}, {8, 8, 87296, 64}, {4, 4, 87360, 16}, {2, 2, 87376, 16}}},
        // A long thin DXT1 chain needs 264 bytes, but twice the top level's 128 is all that is read.
        {"DXT1 64 x 4 full chain, claim too small", soundDdsFile(64, 4, "DXT1", 7),
         {{64, 4, 0, 128}, {32, 2, 128, 64}, {16, 1, 192, 32}, {8, 1, 224, 16}, {4, 1, 240, 8}, {2, 1, 248, 8}}},
        {"no data at all", sides(16, 16, "DXT1", 5, 128, 0), {}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DdsImage> image = loadFile(c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(planDdsUpload(*image), c.levels);
    }
}

TEST_F(DdsLoader, PlanHandlesSidesAndCountsPastWhatAnyImageHas)
{
    // A 2^31 side gives a first DXT1 level of 2^29 blocks x 8 bytes = 2^32 bytes, far past the few
    // bytes of data, so no level is planned. A count read as negative plans nothing, and any other
    // count stops at 32 levels.
    struct Case {
        const char* what;
        DdsFile file;
        std::size_t levels;
    } cases[] = {
        {"width 2^31", sides(0x80000000u, 4, "DXT1", 1, 8, 64), 0},
        {"height 2^31", sides(4, 0x80000000u, "DXT1", 1, 8, 64), 0},
        {"both 2^32 - 1", sides(0xFFFFFFFFu, 0xFFFFFFFFu, "DXT5", 9, 16, 1000), 0},
        {"width 2^31 - 1 with little data", sides(0x7FFFFFFFu, 4, "DXT5", 2, 0xFFFFFFFFu, 4096), 0},
        {"count 2^32 - 1 is negative: nothing", sides(1, 1, "DXT5", 0xFFFFFFFFu, 1000, 4096), 0},
        {"count 2^31 - 1 stops at 32 levels", sides(1, 1, "DXT5", 0x7FFFFFFFu, 1000, 4096), 32},
        {"count 1000 stops at 32 levels", sides(1, 1, "DXT1", 1000, 1000, 4096), 32},
        {"count 33 stops at 32 levels", sides(1, 1, "DXT1", 33, 1000, 4096), 32},
        {"count 32 plans all 32", sides(1, 1, "DXT1", 32, 1000, 4096), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DdsImage> image = loadFile(c.file);
        ASSERT_TRUE(image);
        const std::vector<DdsLevel> levels = planDdsUpload(*image);
        EXPECT_EQ(levels.size(), c.levels);
        // Whatever the header claims, every planned level must lie within the pixels actually
        // read.
        for (const DdsLevel& level : levels)
            EXPECT_LE(level.offset + level.size, image->pixels.size());
    }
}

} // namespace
