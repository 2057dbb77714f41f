// Overlay text: one display list per character, called in one go for a formatted line.
//
// Implemented features:
//  [X] 96 glyph lists for codes 32 to 127 from the platform's bitmap-font facility
//  [X] printf formatting into a 256-character line, cut when longer
//  [X] List base saved and restored around each line (GL_LIST_BIT)
//  [ ] Characters above 127 (they call no list and draw nothing)
#include "render/overlay.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::uint32_t gFontListBase = 0;

plat::HFONT createOverlayFont()
{
    return plat::createFont(-18, 0, 0, 0, plat::FW_BOLD, 0, 0, 0, plat::ANSI_CHARSET, plat::OUT_TT_PRECIS,
                            plat::CLIP_DEFAULT_PRECIS, plat::ANTIALIASED_QUALITY,
                            plat::FF_DONTCARE | plat::DEFAULT_PITCH, "Courier New");
}

void buildOverlayFont(plat::HDC dc)
{
    gFontListBase = glGenLists(96);
    plat::HFONT font = createOverlayFont();
    plat::HGDIOBJ previous = plat::selectObject(dc, font);
    plat::wglUseFontBitmaps(dc, 32, 96, gFontListBase);
    plat::selectObject(dc, previous);
    plat::deleteObject(font);
}

void printOverlayText(const char* format, ...)
{
    if (!format)
        return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    glPushAttrib(GL_LIST_BIT);
    glListBase(gFontListBase - 32); // character code c calls list base - 32 + c
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}
