// The PNG writer: what each kind of file holds, and libpng's own words when it refuses a picture.
#include "export/png_writer.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

namespace {

// A picture whose pixels differ in every channel, alpha included.
RgbaImage gradient(std::uint32_t width, std::uint32_t height)
{
    // The length is widened to std::size_t before multiplying, so width * height * 4 is computed
    // in std::size_t rather than in 32-bit unsigned arithmetic.
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    // Byte i gets i * 7 + i / 4, cut to 8 bits, so neighbouring channels differ: bytes 0 to 3 are
    // 0, 7, 14 and 21, and byte 4 is 28 + 1 = 29.
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4);
    return image;
}

// The file read back with libpng: its channels, and its pixels as 8-bit RGBA.
struct ReadBack {
    // This stays false if either the header read or the pixel read fails; if the header read
    // fails, the other fields keep their defaults.
    bool read = false;
    bool hasAlpha = false;
    bool markedSrgb = false;
    RgbaImage image;
};

ReadBack readBack(const std::vector<std::uint8_t>& file)
{
    ReadBack out;
    // The simplified libpng API needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return out;
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // The chunk right after IHDR (8 bytes of signature, 25 of IHDR, then length and type).
    out.markedSrgb = file.size() > 41 && std::memcmp(file.data() + 37, "sRGB", 4) == 0;
    // This asks libpng to hand back 8-bit RGBA whatever the file stores, so a file without alpha
    // reads back opaque, with alpha 255.
    image.format = PNG_FORMAT_RGBA;
    out.image = RgbaImage{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A row stride of 0 lets libpng use the packed row width; no colour map or background is
    // passed.
    out.read = png_image_finish_read(&image, nullptr, out.image.pixels.data(), 0, nullptr) != 0;
    return out;
}

TEST(PngWriter, TexturesAndFramedPicturesKeepTheirAlphaAndPicturesAreOpaqueSrgb)
{
    const RgbaImage image = gradient(37, 5);
    struct Case {
        const char* what;
        PngKind kind;
        bool alpha, srgb;
    };
    const Case cases[] = {
        {"texture", PngKind::Texture, true, false},
        {"picture", PngKind::Picture, false, true},
        {"picture with alpha", PngKind::PictureWithAlpha, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file;
        // The error starts out non-empty so the check below shows that a successful encodePng
        // clears it.
        std::string error = "earlier";
        ASSERT_TRUE(encodePng(image, c.kind, file, error));
        EXPECT_EQ(error, "");
        const ReadBack back = readBack(file);
        ASSERT_TRUE(back.read);
        EXPECT_EQ(back.hasAlpha, c.alpha);
        EXPECT_EQ(back.markedSrgb, c.srgb);
        ASSERT_EQ(back.image.width, 37u);
        ASSERT_EQ(back.image.height, 5u);
        RgbaImage expected = image;
        // Kinds written without alpha are expected to come back with 255 in every fourth byte.
        if (!c.alpha)
            for (std::size_t i = 3; i < expected.pixels.size(); i += 4)
                expected.pixels[i] = 255; // the alpha bytes were left out
        EXPECT_EQ(back.image.pixels, expected.pixels);
    }
}

TEST(PngWriter, APictureLibpngRefusesIsReportedInLibpngsWordsAndWritesNothing)
{
    TempFolder folder;
    writeBytes("old.png", {'o', 'l', 'd'});
    struct Case {
        const char* what;
        RgbaImage image;
        const char* words; // among libpng's
    };
    // A width of 1000001 is one past libpng's default user width limit; the other two cases have a
    // zero side.
    const Case cases[] = {
        {"wider than libpng's limit", gradient(1000001, 1), "Image width exceeds user limit in IHDR"},
        {"no columns", RgbaImage{0, 4, {}}, "Image width is zero in IHDR"},
        {"no rows", RgbaImage{4, 0, {}}, "Image height is zero in IHDR"},
    };
    for (const Case& c : cases)
        for (PngKind kind : {PngKind::Texture, PngKind::Picture}) {
            SCOPED_TRACE(std::string(c.what) + (kind == PngKind::Texture ? ", texture" : ", picture"));
            // The output starts non-empty so the check below shows that a failed encode leaves it
            // empty.
            std::vector<std::uint8_t> file{1, 2, 3};
            std::string error;
            EXPECT_FALSE(encodePng(c.image, kind, file, error));
            EXPECT_TRUE(file.empty());
            EXPECT_NE(error.find(c.words), std::string::npos) << error;
            std::string problem;
            EXPECT_FALSE(writePngFile(c.image, kind, plat::nativePath("old.png"), problem));
            // writePngFile reports the encoder's own message behind a fixed prefix.
            EXPECT_EQ(problem, "the picture could not be encoded as PNG: " + error);
            EXPECT_EQ(readText("old.png"), "old");
            // Counting the entries of the current folder shows no other file was left beside
            // old.png.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
        }
}

TEST(PngWriter, PixelsThatDoNotFillTheSidesAreRefusedBeforeLibpngSeesThem)
{
    RgbaImage image = gradient(4, 4);
    // The picture now has 63 bytes where 4 x 4 needs 64.
    image.pixels.pop_back();
    std::vector<std::uint8_t> file;
    std::string error;
    EXPECT_FALSE(encodePng(image, PngKind::Picture, file, error));
    EXPECT_EQ(error, "the picture's pixels do not fill its sides");
}

TEST(PngWriter, AWriteFailureKeepsItsOwnPhrase)
{
    TempFolder folder;
    std::string problem;
    EXPECT_FALSE(writePngFile(gradient(4, 4), PngKind::Texture, plat::nativePath("missing/x.png"), problem));
    EXPECT_EQ(problem, "cannot create a file in the output folder");
    // The same string is reused, so the check that follows shows that success clears the earlier
    // phrase.
    EXPECT_TRUE(writePngFile(gradient(4, 4), PngKind::Texture, plat::nativePath("x.png"), problem));
    EXPECT_EQ(problem, "");
}

} // namespace
