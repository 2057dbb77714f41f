// Fonts for both GL backends: faces found through fontconfig, glyphs rendered by FreeType into
// one-bit bitmaps, one glBitmap display list per character.
//
// Implemented features:
//  [X] Face by family name through fontconfig's substitutions ("Courier New" gives Liberation Mono)
//  [X] Weight (FW_BOLD gives a bold face, or FreeType's synthetic bold when the family has none), italic
//  [X] Height < 0: character (em) height in pixels; height > 0: cell height (Windows ascent + descent)
//  [X] Glyphs drawn on the baseline at the raster position, advancing it by the glyph's advance
//  [X] Character codes as Windows-1252 (0x80..0x9F), Latin-1 above, Unicode from 0x100
//  [X] No font selected (or a deleted one): the face fontconfig gives for "monospace", 16 pixels
//  [ ] Width, escapement, orientation, underline, strike-out (ignored); antialiasing (glBitmap is 1 bit)
#include "platform/gl_context.h"
#include "platform/gl_dc_internal.h"
#include "platform/font_glyphs.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <string>
#include <vector>

namespace plat {

struct Font {
    std::string file;
    int faceIndex = 0;
    int height = 0;
    bool bold = false;
};

namespace {

constexpr int kDefaultHeight = -16; // character height of the default font, and of height 0

std::vector<Font*> fonts;

bool isFont(const void* object)
{
    return object && std::find(fonts.begin(), fonts.end(), object) != fonts.end();
}

// The face file fontconfig picks for a family, weight and slant, after its substitution rules.
bool findFace(const char* family, int weight, bool italic, Font& font)
{
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family && *family ? family : "monospace"));
    if (weight > 0) // GDI weights are OpenType weight classes
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    if (italic)
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        font.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            font.faceIndex = index;
    }
    FcPatternDestroy(match);
    return found;
}

bool setSize(FT_Face face, int height)
{
    if (height == 0)
        height = kDefaultHeight;
    if (!FT_IS_SCALABLE(face)) { // a bitmap-only face: the strike nearest the wanted height
        if (face->num_fixed_sizes <= 0)
            return false;
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - std::abs(height)) <
                std::abs(face->available_sizes[best].height - std::abs(height)))
                best = i;
        return FT_Select_Size(face, best) == 0;
    }
    if (height < 0)
        return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(-height)) == 0;
    // A cell height, as GDI measures it: the OS/2 table's Windows ascent plus descent.
    long cell = 0;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF)
        cell = static_cast<long>(os2->usWinAscent) + os2->usWinDescent;
    if (cell <= 0)
        cell = face->ascender - face->descender;
    if (cell <= 0)
        cell = face->units_per_EM;
    auto em = static_cast<FT_F26Dot6>(std::lround(height * 64.0 * face->units_per_EM / cell));
    return FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(em, 64), 72, 72) == 0;
}

// Windows-1252 codes 0x80..0x9F in Unicode; 0 where the code page leaves a hole.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

FT_ULong unicodeOf(std::uint32_t code)
{
    if (code >= 0x80 && code <= 0x9F && kCp1252High[code - 0x80])
        return kCp1252High[code - 0x80];
    return code;
}

// Renders one character into bits (bottom row first, rows byte-aligned); bits keeps at least one
// byte, so an empty glyph still has a pointer to hand glBitmap.
GlyphBitmap renderGlyph(FT_Face face, FT_ULong unicode, bool embolden, std::vector<GLubyte>& bits)
{
    GlyphBitmap glyph;
    bits.assign(1, 0);
    if (FT_Load_Char(face, unicode, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (embolden)
        FT_GlyphSlot_Embolden(slot);
    glyph.advance = static_cast<float>((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    if (width == 0 || rows == 0 || !bitmap.buffer)
        return glyph;
    int rowBytes = (width + 7) / 8;
    bits.assign(static_cast<std::size_t>(rowBytes) * rows, 0);
    const unsigned char* top = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer - bitmap.pitch * (rows - 1);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* source = top + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        GLubyte* target = bits.data() + static_cast<std::size_t>(rows - 1 - r) * rowBytes; // GL rows go up
        for (int x = 0; x < width; ++x) {
            bool on = false;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                on = source[x >> 3] & (0x80 >> (x & 7));
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                on = source[x] >= 128; // an antialiased render thresholded at half coverage
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA)
                on = source[4 * x + 3] >= 128;
            if (on)
                target[x >> 3] |= static_cast<GLubyte>(0x80 >> (x & 7));
        }
    }
    glyph.width = width;
    glyph.rows = rows;
    glyph.xorig = static_cast<float>(-slot->bitmap_left);
    glyph.yorig = static_cast<float>(rows - slot->bitmap_top);
    return glyph;
}

} // namespace

HFONT createFont(int height, int, int, int, int weight, std::uint32_t italic, std::uint32_t, std::uint32_t,
                 std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const char* faceName)
{
    Font font;
    font.height = height;
    font.bold = weight >= 600;
    if (!findFace(faceName, weight, italic != 0, font))
        return nullptr;
    // Open the face once, so a font that FreeType cannot read fails here and not at drawing time.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    FT_Face face = nullptr;
    bool readable = FT_New_Face(library, font.file.c_str(), font.faceIndex, &face) == 0;
    if (readable)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!readable)
        return nullptr;
    fonts.push_back(new Font(font));
    return fonts.back();
}

HGDIOBJ selectObject(HDC dc, HGDIOBJ object)
{
    // Null selects the default font again, so "select the old one back" works with our null default.
    if (!dc || (object && !isFont(object)))
        return nullptr;
    Font* previous = dc->selectedFont;
    dc->selectedFont = static_cast<Font*>(object);
    return previous;
}

bool deleteObject(HGDIOBJ object)
{
    if (!isFont(object))
        return false;
    fonts.erase(std::find(fonts.begin(), fonts.end(), object));
    delete static_cast<Font*>(object);
    return true;
}

namespace {

// Calls draw(code, glyph, bits) for each character of the font (null: the default font).
template <class Draw>
bool forEachGlyph(const Font* font, std::uint32_t first, std::uint32_t count, Draw draw)
{
    Font fallback;
    if (!font) {
        if (!findFace("monospace", 0, false, fallback))
            return false;
        fallback.height = kDefaultHeight;
        font = &fallback;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, font->file.c_str(), font->faceIndex, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    bool ok = setSize(face, font->height);
    if (ok) {
        bool embolden = font->bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        std::vector<GLubyte> bits;
        for (std::uint32_t i = 0; i < count; ++i) {
            GlyphBitmap glyph = renderGlyph(face, unicodeOf(first + i), embolden, bits);
            draw(first + i, glyph, bits);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

} // namespace

bool wglUseFontBitmaps(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase)
{
    if (!dc)
        return false;
    // The bitmaps are read when each list is compiled: set the unpack state they are laid out for.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    const bool ok = forEachGlyph(isFont(dc->selectedFont) ? dc->selectedFont : nullptr, first, count,
                                 [&](std::uint32_t code, const GlyphBitmap& glyph, const std::vector<GLubyte>& bits) {
                                     glNewList(listBase + code - first, GL_COMPILE);
                                     glBitmap(glyph.width, glyph.rows, glyph.xorig, glyph.yorig, glyph.advance, 0.0f,
                                              bits.data());
                                     glEndList();
                                 });
    glPopClientAttrib();
    return ok;
}

bool renderFontGlyphs(HFONT font, std::uint32_t first, std::uint32_t count, std::vector<FontGlyph>& glyphs)
{
    glyphs.clear();
    return forEachGlyph(isFont(font) ? font : nullptr, first, count,
                        [&](std::uint32_t, const GlyphBitmap& glyph, const std::vector<GLubyte>& bits) {
                            glyphs.push_back({glyph, bits});
                        });
}

} // namespace plat
