// PNG files with libpng: the converter's textures and the thumbnailer's pictures, opaque or framed.
#pragma once

#include "platform/files.h"
#include "texture/rgba_image.h"

#include <cstdint>
#include <string>
#include <vector>

// How a picture is stored.
enum class PngKind {
    // RGBA as it is; zlib level 1 with the "up" filter and run-length matching, which keeps the
    // PNG of a 1024 x 1024 texture faster to write than the OBJ of a 65,536-vertex model
    // (bench/texture_png_bench.cpp); the files come out a few times larger than at level 6.
    Texture,
    // RGB (the drawing is opaque, so its alpha bytes are dropped), marked sRGB, unfiltered at
    // zlib level 3: libpng's own fast setting, as thumbnails are mostly flat colour.
    Picture,
    // As Picture, with the alpha kept: a framed thumbnail's transparent background.
    PictureWithAlpha,
};

// The PNG file of the image in out (8 bits a channel, no interlace). False when libpng refuses
// the image, with libpng's own words in error ("" when it gave none) and out empty.
bool encodePng(const RgbaImage& image, PngKind kind, std::vector<std::uint8_t>& out, std::string& error);

// Encodes the image and puts it at path through a temporary file; the old file survives a
// failure. False with the reason in problem: libpng's words when it refused the image, else the
// write failure's phrase.
bool writePngFile(const RgbaImage& image, PngKind kind, const plat::FilePath& path, std::string& problem);
