// OpenGL contexts and fonts over GDI and WGL for the windows of window_win32.cpp: device contexts,
// pixel formats, rendering contexts, buffer swaps, entry points by name and bitmap-font lists.
//
// Implemented features:
//  [X] Device context per window (GetDC; the same record until releaseDC), ReleaseDC
//  [X] ChoosePixelFormat / SetPixelFormat with the descriptor as given (same 40-byte layout); on
//      an offscreen surface with 8 alpha bits asked for, as the offscreen pictures keep alpha
//  [X] wglCreateContext, wglMakeCurrent (a null context makes none current), wglDeleteContext
//  [X] SwapBuffers (an offscreen surface keeps its picture instead); wglGetProcAddress (null, not
//      1, 2, 3 or -1, for what the context lacks; GL 1.1 functions are not returned by it, as on
//      Windows; wglSwapIntervalEXT is the driver's)
//  [X] CreateFontA, SelectObject, DeleteObject, wglUseFontBitmapsA; any list that does not advance
//      the raster position although its character has a width is rebuilt as an empty bitmap that
//      advances by that width (wine builds the space from a null bitmap, which Mesa refuses)
//  [ ] Layer planes, shared contexts, several threads, outline fonts (not needed)
#include "platform/gl_context.h"
#include "platform/win32_window_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <windows.h>
#include <GL/gl.h>

// <windows.h> names the ANSI function after the service's own; the program's is defined below.
#undef wglUseFontBitmaps

namespace plat {

struct DeviceContext {
    ::HDC native = nullptr;
    ::HWND window = nullptr;
};

namespace {

static_assert(sizeof(PixelFormatDescriptor) == sizeof(PIXELFORMATDESCRIPTOR), "the descriptors share one layout");

std::vector<DeviceContext*> deviceContexts;

DeviceContext* findDc(HDC dc)
{
    return dc && std::find(deviceContexts.begin(), deviceContexts.end(), dc) != deviceContexts.end() ? dc : nullptr;
}

::HDC nativeOf(HDC dc)
{
    DeviceContext* found = findDc(dc);
    return found ? found->native : nullptr;
}

PIXELFORMATDESCRIPTOR nativeDescriptor(const DeviceContext& dc, const PixelFormatDescriptor& wanted)
{
    PIXELFORMATDESCRIPTOR real;
    std::memcpy(&real, &wanted, sizeof real);
    if (win32_internal::isOffscreenWindow(dc.window) && real.cAlphaBits == 0)
        real.cAlphaBits = 8; // a framed thumbnail's background is transparent
    return real;
}

// The raster position's x after calling a list from x = 0, with nothing drawn.
GLfloat listAdvance(GLuint list)
{
    glRasterPos2i(0, 0);
    GLfloat before[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
    glCallList(list);
    GLfloat after[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
    return after[0] - before[0];
}

// Rebuilds every list of first .. first + count - 1 that does not advance although GDI gives its
// character a width: an empty glBitmap (with a byte to point at, never read) that only advances.
void repairSilentLists(::HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase)
{
    glPushAttrib(GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity(); // (0, 0) is then the middle of the view, where the raster position is valid
    static const GLubyte empty = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        GLuint list = listBase + i;
        if (listAdvance(list) != 0.0f)
            continue;
        INT width = 0;
        if (!::GetCharWidth32A(dc, first + i, first + i, &width) || width <= 0)
            continue;
        glNewList(list, GL_COMPILE);
        glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(width), 0.0f, &empty);
        glEndList();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    while (glGetError() != GL_NO_ERROR) {
        // the refused null bitmaps left their errors; the lists are whole now
    }
}

} // namespace

HDC getDC(HWND window)
{
    auto native = static_cast<::HWND>(win32_internal::nativeWindowOf(window));
    if (!native)
        return nullptr;
    for (DeviceContext* dc : deviceContexts)
        if (dc->window == native)
            return dc;
    ::HDC real = ::GetDC(native);
    if (!real)
        return nullptr;
    auto* dc = new DeviceContext{real, native};
    deviceContexts.push_back(dc);
    return dc;
}

int releaseDC(HWND, HDC dc)
{
    DeviceContext* found = findDc(dc);
    if (!found)
        return 0;
    // The window may be gone already (closed by its close box); the record goes in any case.
    ::ReleaseDC(found->window, found->native);
    deviceContexts.erase(std::find(deviceContexts.begin(), deviceContexts.end(), found));
    delete found;
    return 1;
}

namespace {

// For an offscreen surface, whose pictures keep alpha: the first format that has everything the
// chosen one has and 8 alpha bits or more, where ChoosePixelFormat (wine's among them) gave one
// without alpha; the chosen one where none has alpha.
int formatWithAlpha(::HDC dc, int chosen)
{
    PIXELFORMATDESCRIPTOR have{};
    if (!::DescribePixelFormat(dc, chosen, sizeof have, &have) || have.cAlphaBits >= 8)
        return chosen;
    const int count = ::DescribePixelFormat(dc, 1, sizeof have, nullptr);
    for (int format = 1; format <= count; ++format) {
        PIXELFORMATDESCRIPTOR other{};
        if (::DescribePixelFormat(dc, format, sizeof other, &other) && (other.dwFlags & have.dwFlags) == have.dwFlags &&
            other.iPixelType == have.iPixelType && other.cColorBits >= have.cColorBits &&
            other.cDepthBits >= have.cDepthBits && other.cAlphaBits >= 8)
            return format;
    }
    return chosen;
}

} // namespace

int choosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted)
{
    DeviceContext* found = findDc(dc);
    if (!found || !wanted)
        return 0;
    PIXELFORMATDESCRIPTOR real = nativeDescriptor(*found, *wanted);
    const int chosen = ::ChoosePixelFormat(found->native, &real);
    if (chosen == 0 || !win32_internal::isOffscreenWindow(found->window))
        return chosen;
    return formatWithAlpha(found->native, chosen);
}

bool setPixelFormat(HDC dc, int format, const PixelFormatDescriptor* wanted)
{
    DeviceContext* found = findDc(dc);
    if (!found || !wanted)
        return false;
    PIXELFORMATDESCRIPTOR real = nativeDescriptor(*found, *wanted);
    return ::SetPixelFormat(found->native, format, &real);
}

HGLRC wglCreateContext(HDC dc)
{
    ::HDC native = nativeOf(dc);
    return native ? reinterpret_cast<HGLRC>(::wglCreateContext(native)) : nullptr;
}

bool wglMakeCurrent(HDC dc, HGLRC context)
{
    if (!context)
        return ::wglMakeCurrent(nullptr, nullptr);
    ::HDC native = nativeOf(dc);
    return native && ::wglMakeCurrent(native, reinterpret_cast<::HGLRC>(context));
}

bool wglDeleteContext(HGLRC context)
{
    return context && ::wglDeleteContext(reinterpret_cast<::HGLRC>(context));
}

bool swapBuffers(HDC dc)
{
    DeviceContext* found = findDc(dc);
    if (!found)
        return false;
    if (::IsWindow(found->window) && win32_internal::presentOffscreen(found->window))
        return true;
    return ::SwapBuffers(found->native);
}

PROC wglGetProcAddress(const char* name)
{
    if (!name || !::wglGetCurrentContext())
        return nullptr;
    ::PROC found = ::wglGetProcAddress(name);
    // Some drivers return small numbers or -1 instead of null for a name they lack.
    auto value = reinterpret_cast<std::intptr_t>(found);
    if (value >= -1 && value <= 3)
        return nullptr;
    return reinterpret_cast<PROC>(found);
}

HFONT createFont(int height, int width, int escapement, int orientation, int weight, std::uint32_t italic,
                 std::uint32_t underline, std::uint32_t strikeOut, std::uint32_t charSet, std::uint32_t outPrecision,
                 std::uint32_t clipPrecision, std::uint32_t quality, std::uint32_t pitchAndFamily,
                 const char* faceName)
{
    return reinterpret_cast<HFONT>(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                                 strikeOut, charSet, outPrecision, clipPrecision, quality,
                                                 pitchAndFamily, faceName));
}

HGDIOBJ selectObject(HDC dc, HGDIOBJ object)
{
    ::HDC native = nativeOf(dc);
    if (!native || !object)
        return nullptr;
    return ::SelectObject(native, static_cast<::HGDIOBJ>(object));
}

bool deleteObject(HGDIOBJ object)
{
    return object && ::DeleteObject(static_cast<::HGDIOBJ>(object));
}

bool wglUseFontBitmaps(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase)
{
    ::HDC native = nativeOf(dc);
    if (!native || !::wglGetCurrentContext())
        return false;
    bool built = ::wglUseFontBitmapsA(native, first, count, listBase);
    repairSilentLists(native, first, count, listBase);
    return built;
}

} // namespace plat
