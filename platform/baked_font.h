// The overlay font's glyphs baked at build time from the desktop's FreeType rendering (written by
// vantorel-bake-font into the browser build), for the browser's bitmap-font lists.
//
// Implemented features:
//  [X] Characters 32 to 127 of the one font the viewer asks for, placed as glBitmap places them
//  [ ] Other fonts or sizes (the browser edition draws this one for every request)
#pragma once

#include "platform/font_glyphs.h"

#include <cstdint>

namespace plat {

inline constexpr std::uint32_t kBakedFirst = 32, kBakedCount = 96;

struct BakedGlyph {
    GlyphBitmap glyph;
    std::uint32_t bitsOffset; // into kBakedGlyphBits
};

extern const BakedGlyph kBakedGlyphs[kBakedCount];
extern const std::uint8_t kBakedGlyphBits[];

} // namespace plat
