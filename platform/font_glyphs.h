// The glyphs of a font as the bitmap-font facility draws them, for baking into a build that has no
// font renderer of its own (the browser's): each character's one-bit bitmap and its placement.
//
// Implemented features:
//  [X] The FreeType backends' glyphs of a font made by createFont, exactly as their display lists draw them
//  [ ] A backend without FreeType (the browser draws the baked glyphs instead)
#pragma once

#include "platform/gl_context.h"

#include <cstdint>
#include <vector>

namespace plat {

// One character as glBitmap takes it: width x rows bits, rows bottom first and byte-aligned, drawn
// xorig to the left of and yorig below the raster position, which then moves advance to the right.
struct GlyphBitmap {
    int width = 0, rows = 0;
    float xorig = 0, yorig = 0, advance = 0;
};

struct FontGlyph {
    GlyphBitmap glyph;
    std::vector<std::uint8_t> bits; // at least one byte
};

// The glyphs of characters first .. first + count - 1 of font (null or unknown: the default font),
// in order; false when the font cannot be opened or sized.
bool renderFontGlyphs(HFONT font, std::uint32_t first, std::uint32_t count, std::vector<FontGlyph>& glyphs);

} // namespace plat
