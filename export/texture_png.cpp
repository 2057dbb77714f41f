// The DDS-to-PNG conversion: the viewer's bounded DDS reader and upload plan choose the bytes of
// level 0, libsquish decodes them, libpng writes the picture the right way up.
#include "export/texture_png.h"

#include "texture/dds.h"

#include <png.h>
#include <squish.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <optional>

namespace {

std::string sidesText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// libpng reports a failure by calling this, which must not return; the warnings are not worth showing.
[[noreturn]] void onPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void appendPngBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Runs libpng; kept apart from encodePng so that no object with a destructor lives between the
// setjmp and libpng's longjmp.
bool runPngWriter(png_structp png, png_infop info, const RgbaImage& image, png_bytepp rows, std::vector<std::uint8_t>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendPngBytes, flushNothing);
    // Speed first (bench/texture_png_bench.cpp): the "up" filter alone, as rows repeat within a
    // 4 x 4 block and the filter of the row above is free to compute, and zlib's run-length
    // strategy, which never searches for matches and so stays fast even on noisy textures.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, kPngCompressionLevel);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

bool decodeDdsTopLevel(const std::string& path, const std::uint8_t* data, std::size_t size, RgbaImage& out,
                       std::vector<std::string>& problems)
{
    out = RgbaImage{};
    const DdsRead read = readDdsTexture(path, data, size);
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

    const std::vector<DdsLevel> levels = planDdsUpload(image);
    const std::uint64_t blockBytes = image.format == kFormatDxt1 ? 8 : 16;
    const std::uint64_t topSize = std::uint64_t{(width + 3) / 4} * ((height + 3) / 4) * blockBytes;
    if (levels.empty()) {
        if (image.numMipMaps == 0)
            problems.push_back("the header counts no mip-map levels, so there is no level to read");
        else
            problems.push_back("level 0 needs " + std::to_string(topSize) + " bytes of data, the file holds " +
                               std::to_string(image.pixels.size()));
        return false;
    }
    // Level 0 as the upload would send it: the header's sides, from the start of the data.
    const DdsLevel& top = levels.front();
    if (static_cast<std::uint32_t>(top.width) != width || static_cast<std::uint32_t>(top.height) != height ||
        top.offset != 0 || top.size != topSize || top.size > image.pixels.size()) {
        problems.push_back("level 0 is not laid out as its header says");
        return false;
    }

    int flags = squish::kDxt1;
    if (image.format == kFormatDxt3)
        flags = squish::kDxt3;
    else if (image.format == kFormatDxt5)
        flags = squish::kDxt5;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t{width} * height * 4, 0);
    // libsquish writes the rows top to bottom in block order, so row 0 is the file's first row;
    // a DXT1 block's transparent colour comes out with alpha 0.
    squish::DecompressImage(out.pixels.data(), static_cast<int>(width), static_cast<int>(height),
                            image.pixels.data() + top.offset, flags);
    return true;
}

bool encodePng(const RgbaImage& image, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t{image.width} * image.height * 4)
        return false;
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + std::size_t{y} * image.width * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    const bool written = info && runPngWriter(png, info, image, rows.data(), &out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!written)
        out.clear();
    return written;
}

plat::WriteStatus writePngFile(const RgbaImage& image, const plat::FilePath& path)
{
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, bytes))
        return plat::WriteStatus::WriteFailed;
    return plat::replaceFileContents(path, bytes.data(), bytes.size());
}
