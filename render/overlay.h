// Overlay text: the help lines and the mesh name as bitmap text in the 3D view.
#pragma once

#include "platform/gl_context.h"

#include <cstdint>

// The first of 96 display lists, one per character code 32 to 127.
extern std::uint32_t gFontListBase;

// The overlay's font, bold 18-pixel "Courier New" (the browser edition bakes its glyphs).
plat::HFONT createOverlayFont();

// Builds the lists from that font; needs a current context on dc.
void buildOverlayFont(plat::HDC dc);

// Formats one line (at most 255 characters; longer text is cut) and draws it at the current
// raster position. A null format draws nothing.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void printOverlayText(const char* format, ...);
