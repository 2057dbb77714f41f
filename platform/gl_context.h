// GL contexts and fonts: the device context of a window, pixel formats, an OpenGL rendering
// context made current, buffer swaps, extension entry points by name, and bitmap fonts turned
// into display lists, with the structures and values of GDI and WGL.
//
// Implemented features (SDL backend; the offscreen backend draws into memory instead):
//  [X] Device context per window, kept until released
//  [X] Pixel format: double buffer, at least 16 colour bits, 16 depth bits
//  [X] Compatibility (fixed-function) rendering context, made current; deleted on request
//  [X] Buffer swap; entry points by name; swap interval at the driver's default, set through the
//      wglSwapIntervalEXT entry point (not offered offscreen, where swaps never wait)
//  [X] Fonts by face, height, weight; one glBitmap display list per character
//  [ ] Layered or overlay planes, several contexts at once (not needed)
#pragma once

#include "platform/window.h"

#include <cstdint>

namespace plat {

struct DeviceContext;
using HDC = DeviceContext*;
struct RenderingContext;
using HGLRC = RenderingContext*;
struct Font;
using HFONT = Font*;
using HGDIOBJ = void*;
using PROC = void (*)();
// wglSwapIntervalEXT (WGL_EXT_swap_control) as wglGetProcAddress gives it: how many display
// refreshes each swapBuffers of the current context waits for (0: none); 0 (FALSE) on failure.
using PFNWGLSWAPINTERVALEXTPROC = int (*)(int interval);

struct PixelFormatDescriptor {
    std::uint16_t nSize;
    std::uint16_t nVersion;
    std::uint32_t dwFlags;
    std::uint8_t iPixelType;
    std::uint8_t cColorBits;
    std::uint8_t cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    std::uint8_t cAlphaBits, cAlphaShift;
    std::uint8_t cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    std::uint8_t cDepthBits;
    std::uint8_t cStencilBits;
    std::uint8_t cAuxBuffers;
    std::uint8_t iLayerType;
    std::uint8_t bReserved;
    std::uint32_t dwLayerMask;
    std::uint32_t dwVisibleMask;
    std::uint32_t dwDamageMask;
};
static_assert(sizeof(PixelFormatDescriptor) == 40, "PixelFormatDescriptor must match the 40-byte layout");

inline constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr std::uint8_t PFD_TYPE_RGBA = 0;

inline constexpr int FW_BOLD = 700;
inline constexpr std::uint32_t ANSI_CHARSET = 0;
inline constexpr std::uint32_t OUT_TT_PRECIS = 4;
inline constexpr std::uint32_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr std::uint32_t ANTIALIASED_QUALITY = 4;
inline constexpr std::uint32_t DEFAULT_PITCH = 0;
inline constexpr std::uint32_t FF_DONTCARE = 0;

// The window's device context; kept until releaseDC.
HDC getDC(HWND window);
int releaseDC(HWND window, HDC dc);
// The index of the closest pixel format (0 when none fits); setPixelFormat applies it.
int choosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted);
bool setPixelFormat(HDC dc, int format, const PixelFormatDescriptor* wanted);
// A fixed-function OpenGL context on the device context; null on failure.
HGLRC wglCreateContext(HDC dc);
// Makes the context current on dc; with a null context, makes none current.
bool wglMakeCurrent(HDC dc, HGLRC context);
bool wglDeleteContext(HGLRC context);
// Presents the back buffer.
bool swapBuffers(HDC dc);
// An OpenGL entry point of the current context by name; null when it does not offer it.
PROC wglGetProcAddress(const char* name);

// A font by its logical description; height < 0 asks for that character height in pixels.
HFONT createFont(int height, int width, int escapement, int orientation, int weight, std::uint32_t italic,
                 std::uint32_t underline, std::uint32_t strikeOut, std::uint32_t charSet,
                 std::uint32_t outPrecision, std::uint32_t clipPrecision, std::uint32_t quality,
                 std::uint32_t pitchAndFamily, const char* faceName);
// Selects a font into the device context; returns the one selected before.
HGDIOBJ selectObject(HDC dc, HGDIOBJ object);
bool deleteObject(HGDIOBJ object);
// Builds one glBitmap display list per character first .. first + count - 1 from the font
// selected into dc, into lists listBase onward. Each list draws the glyph on the baseline at the
// raster position and advances the raster position by the glyph's advance.
bool wglUseFontBitmaps(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase);

} // namespace plat
