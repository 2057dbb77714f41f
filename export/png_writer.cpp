// The PNG writer: libpng writing into memory, its error and warning texts kept for the caller.
#include "export/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace {

// What libpng said while writing one file.
struct PngMessages {
    std::string warnings; // each followed by "; ": libpng often warns of the cause before it fails
    std::string error;
};

// libpng reports a failure by calling this, which must not return.
[[noreturn]] void onPngError(png_structp png, png_const_charp text)
{
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    messages->error = messages->warnings + (text ? text : "");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp png, png_const_charp text)
{
    auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
    messages->warnings += std::string(text ? text : "") + "; ";
}

void appendPngBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Runs libpng; kept apart from encodePng so that no object with a destructor lives between the
// setjmp and libpng's longjmp.
bool runPngWriter(png_structp png, png_infop info, const RgbaImage& image, PngKind kind, png_bytepp rows,
                  std::vector<std::uint8_t>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendPngBytes, flushNothing);
    const bool texture = kind == PngKind::Texture;
    if (texture) {
        // Speed first (bench/texture_png_bench.cpp): the "up" filter alone, as rows repeat within
        // a 4 x 4 block and the filter of the row above is free to compute, and zlib's run-length
        // strategy, which never searches for matches and so stays fast even on noisy textures.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
    }
    const bool opaque = kind == PngKind::Picture;
    png_set_IHDR(png, info, image.width, image.height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!texture)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    if (!texture) {
        // libpng's simplified writer with its "fast" flag, which sets these once the header is
        // written: before it, writing the header would choose every filter.
        if (opaque)
            png_set_filler(png, 0, PNG_FILLER_AFTER); // each pixel's fourth byte is left out
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
        png_set_compression_level(png, 3);
    }
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

bool encodePng(const RgbaImage& image, PngKind kind, std::vector<std::uint8_t>& out, std::string& error)
{
    out.clear();
    error.clear();
    if (image.pixels.size() != std::size_t{image.width} * image.height * 4) {
        error = "the picture's pixels do not fill its sides";
        return false;
    }
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + std::size_t{y} * image.width * 4);
    PngMessages messages;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, onPngError, onPngWarning);
    if (!png) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const bool started = info != nullptr;
    const bool written = started && runPngWriter(png, info, image, kind, rows.data(), &out);
    png_destroy_write_struct(&png, started ? &info : nullptr);
    if (!written) {
        out.clear();
        error = started ? messages.error : "libpng could not start";
    }
    return written;
}

bool writePngFile(const RgbaImage& image, PngKind kind, const plat::FilePath& path, std::string& problem)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!encodePng(image, kind, bytes, error)) {
        problem = "the picture could not be encoded as PNG: " + error;
        return false;
    }
    const plat::WriteStatus written = plat::replaceFileContents(path, bytes.data(), bytes.size());
    problem = written == plat::WriteStatus::Ok ? "" : plat::describeWriteStatus(written);
    return written == plat::WriteStatus::Ok;
}
