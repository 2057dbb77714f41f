// Fuzz target for the converter's texture path: any DDS bytes either give a refusal that says
// why, or a top level of exactly its sides' pixels whose PNG encoding libpng reads back as the
// very same pixels. libsquish is a system library without AddressSanitizer's checks, so the
// target checks what keeps its reads and writes in bounds: the picture is exactly its sides'
// pixels, and the file holds every 4x4 block of the top level.
#include "export/png_writer.h"
#include "texture/dxt_decode.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_file.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The PNG read back with libpng's simplified reader as 8-bit RGBA; false when libpng refuses it.
bool readPngBack(const std::vector<std::uint8_t>& file, RgbaImage& image)
{
    png_image read;
    std::memset(&read, 0, sizeof read);
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, file.data(), file.size()))
        return false;
    read.format = PNG_FORMAT_RGBA;
    image.width = read.width;
    image.height = read.height;
    image.pixels.assign(PNG_IMAGE_SIZE(read), 0);
    if (!png_image_finish_read(&read, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&read);
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RgbaImage image;
    std::vector<std::string> problems;
    const bool decoded = decodeDdsTopLevel(readDdsTexture("Content\\Textures\\fuzz_diffuse.dds", data, size), image, problems);
    if (!decoded) {
        FUZZ_CHECK(!problems.empty());
        for (const std::string& problem : problems)
            FUZZ_CHECK(!problem.empty());
        FUZZ_CHECK(image.width == 0 && image.height == 0 && image.pixels.empty());
        return 0;
    }
    FUZZ_CHECK(problems.empty());
    FUZZ_CHECK(image.width >= 1 && image.height >= 1);
    FUZZ_CHECK(image.width <= kMostTextureSide && image.height <= kMostTextureSide);
    // After the 128-byte header, the file holds the top level's 4x4 blocks: 8 bytes each for
    // the FourCC "DXT1" (at byte 84), else 16.
    FUZZ_CHECK(size >= 128);
    const std::uint64_t blockBytes = std::memcmp(data + 84, "DXT1", 4) == 0 ? 8 : 16;
    const std::uint64_t blocks = std::uint64_t{(image.width + 3) / 4} * ((image.height + 3) / 4);
    FUZZ_CHECK(blocks * blockBytes <= size - 128);
    FUZZ_CHECK(image.pixels.size() == std::uint64_t{image.width} * image.height * 4);

    std::vector<std::uint8_t> png;
    std::string error;
    FUZZ_CHECK(encodePng(image, PngKind::Texture, png, error));
    FUZZ_CHECK(error.empty());
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FUZZ_CHECK(png.size() > sizeof kSignature && std::memcmp(png.data(), kSignature, sizeof kSignature) == 0);

    // The converter's file holds the same bytes (on the share of inputs fuzzThroughFiles picks).
    if (fuzzThroughFiles(data, size)) {
        const plat::FilePath file = fuzzScratchFile("texture.png");
        std::string problem;
        FUZZ_CHECK(writePngFile(image, PngKind::Texture, file, problem) && problem.empty());
        std::vector<std::uint8_t> written;
        FUZZ_CHECK(plat::readWholeFile(file, written) == plat::ReadStatus::Ok && written == png);
    }

    RgbaImage back;
    FUZZ_CHECK(readPngBack(png, back));
    FUZZ_CHECK(back.width == image.width && back.height == image.height);
    FUZZ_CHECK(back.pixels == image.pixels);

    // The thumbnailer's kinds on the same picture: with its alpha, and opaque (alpha read back as 255).
    FUZZ_CHECK(encodePng(image, PngKind::PictureWithAlpha, png, error));
    FUZZ_CHECK(readPngBack(png, back) && back.pixels == image.pixels);
    FUZZ_CHECK(encodePng(image, PngKind::Picture, png, error));
    FUZZ_CHECK(readPngBack(png, back) && back.pixels.size() == image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        FUZZ_CHECK(back.pixels[i] == (i % 4 == 3 ? 255 : image.pixels[i]));
    return 0;
}
