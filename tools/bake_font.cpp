// vantorel-bake-font OUTPUT.cpp: writes the overlay font's glyphs, as this machine's FreeType renders
// them for the desktop viewer, as the C++ tables of platform/baked_font.h for the browser build.
#include "platform/baked_font.h"
#include "platform/files.h"
#include "render/overlay.h"

#include <cstdio>
#include <string>
#include <vector>

// Exits with 2 when the output path is missing or extra, with 1 when the font cannot be rendered
// or the file cannot be written; the whole file is built in memory and written with one call.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: vantorel-bake-font OUTPUT.cpp\n", stderr);
        return 2;
    }
    plat::HFONT font = createOverlayFont();
    std::vector<plat::FontGlyph> glyphs;
    // A glyph count other than kBakedCount is refused, because the written table is declared with
    // exactly kBakedCount entries, one per code from kBakedFirst on.
    if (!font || !plat::renderFontGlyphs(font, plat::kBakedFirst, plat::kBakedCount, glyphs) ||
        glyphs.size() != plat::kBakedCount) {
        std::fputs("vantorel-bake-font: the overlay font cannot be rendered\n", stderr);
        return 1;
    }
    plat::deleteObject(font);
    std::string text = "// Written by vantorel-bake-font: the overlay font's glyphs as the desktop renders them.\n"
                       "#include \"platform/baked_font.h\"\n\nnamespace plat {\n\n"
                       "const BakedGlyph kBakedGlyphs[kBakedCount] = {\n";
    // Holds one glyph row; %.9g prints enough significant digits for each float to read back as
    // the same value.
    char line[160];
    // Running start of each glyph's bits in kBakedGlyphBits: glyphs of 12, 20 and 8 bytes get
    // offsets 0, 12 and 32. The second loop writes the bits in the same glyph order, which keeps
    // these offsets right.
    std::uint32_t offset = 0;
    for (const plat::FontGlyph& g : glyphs) {
        std::snprintf(line, sizeof line, "    {{%d, %d, %.9g, %.9g, %.9g}, %u},\n", g.glyph.width, g.glyph.rows,
                      static_cast<double>(g.glyph.xorig), static_cast<double>(g.glyph.yorig),
                      static_cast<double>(g.glyph.advance), offset);
        text += line;
        offset += static_cast<std::uint32_t>(g.bits.size());
    }
    text += "};\n\nconst std::uint8_t kBakedGlyphBits[] = {\n";
    for (const plat::FontGlyph& g : glyphs) {
        text += "   ";
        for (std::uint8_t byte : g.bits) {
            std::snprintf(line, sizeof line, " %u,", static_cast<unsigned>(byte));
            text += line;
        }
        text += "\n";
    }
    text += "};\n\n} // namespace plat\n";
    const plat::WriteStatus written = plat::replaceFileContents(plat::nativePath(argv[1]), text.data(), text.size());
    if (written != plat::WriteStatus::Ok) {
        std::fprintf(stderr, "vantorel-bake-font: %s: %s\n", argv[1], plat::describeWriteStatus(written));
        return 1;
    }
    return 0;
}
