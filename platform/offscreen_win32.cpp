// Offscreen drawing surfaces on Win32: a hidden window whose device context and WGL context draw
// into its back buffer, read back when the program swaps, with no window ever shown.
//
// Implemented features:
//  [X] Surface as a hidden popup window (never shown, no frame) of the given client size
//  [X] Pixel formats with 8 alpha bits on a surface, so a transparent background reads back
//  [X] Swap: finishes drawing and keeps the back buffer as the presented (front) picture; the
//      window's own buffers are not swapped (nothing shows it)
//  [X] Pixels read back top row first; before any swap, the drawing so far
//  [X] Destroying a surface while its context is current makes no context current first
//  [ ] Pbuffers (WGL_ARB_pbuffer): the hidden window serves every driver, wine's included
//  [ ] Hiding entry points for tests (Windows tests hide S3TC through Mesa's extension override)
#include "platform/gl_context.h"
#include "platform/offscreen.h"
#include "platform/win32_window_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <windows.h>
#include <GL/gl.h>

namespace plat {

namespace {

constexpr int kMaxSide = 16384;
const char kClassName[] = "VantorelOffscreen";

struct Surface {
    HWND window = nullptr;
    ::HWND native = nullptr;
    int width = 0, height = 0;
    bool presented = false;
    std::vector<std::uint8_t> front; // the last swapped picture, top row first
};

std::vector<Surface> surfaces;

Surface* surfaceOf(::HWND native)
{
    for (Surface& s : surfaces)
        if (native && s.native == native)
            return &s;
    return nullptr;
}

LRESULT surfaceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return defWindowProc(window, message, wParam, lParam);
}

// Whether the current context draws on the surface's window.
bool drawsOn(const Surface& surface)
{
    ::HDC dc = ::wglGetCurrentDC();
    return ::wglGetCurrentContext() && dc && ::WindowFromDC(dc) == surface.native;
}

// The surface's colour buffer (back or front) as RGBA rows, top row first.
std::vector<std::uint8_t> readBuffer(const Surface& surface, GLenum buffer)
{
    const std::size_t rowBytes = static_cast<std::size_t>(surface.width) * 4;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(surface.height));
    glFinish();
    GLint readBufferBefore = 0, alignment = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBufferBefore);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, surface.width, surface.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadBuffer(static_cast<GLenum>(readBufferBefore));
    // GL's row 0 is the bottom one.
    std::vector<std::uint8_t> swapped(rowBytes);
    for (int top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rows.data() + static_cast<std::size_t>(top) * rowBytes;
        std::uint8_t* b = rows.data() + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(swapped.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, swapped.data(), rowBytes);
    }
    return rows;
}

} // namespace

namespace win32_internal {

bool isOffscreenWindow(void* native)
{
    return surfaceOf(static_cast<::HWND>(native)) != nullptr;
}

bool presentOffscreen(void* native)
{
    Surface* surface = surfaceOf(static_cast<::HWND>(native));
    if (!surface)
        return false;
    if (drawsOn(*surface)) {
        GLboolean doubleBuffered = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
        if (doubleBuffered) { // single-buffered drawing is its own front picture
            surface->front = readBuffer(*surface, GL_BACK);
            surface->presented = true;
        }
    }
    return true;
}

} // namespace win32_internal

HWND createOffscreenWindow(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    static bool registered = false;
    if (!registered) {
        WindowClass windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = surfaceProc;
        windowClass.hInstance = getModuleHandle();
        windowClass.lpszClassName = kClassName;
        registered = registerClassEx(windowClass);
        if (!registered)
            return nullptr;
    }
    // A popup window has no frame, so its client area is its whole size; it is never shown.
    HWND window = createWindowEx(0, kClassName, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 getModuleHandle(), nullptr);
    if (!window)
        return nullptr;
    Surface surface;
    surface.window = window;
    surface.native = static_cast<::HWND>(win32_internal::nativeWindowOf(window));
    surface.width = width;
    surface.height = height;
    surfaces.push_back(surface);
    return window;
}

void destroyOffscreenWindow(HWND window)
{
    auto found = std::find_if(surfaces.begin(), surfaces.end(), [&](const Surface& s) { return s.window == window; });
    if (!window || found == surfaces.end())
        return;
    if (drawsOn(*found))
        ::wglMakeCurrent(nullptr, nullptr); // the context must not keep drawing into a window that is gone
    surfaces.erase(found);
    destroyWindow(window);
}

std::vector<std::uint8_t> readOffscreenPixels(HWND window)
{
    auto found = std::find_if(surfaces.begin(), surfaces.end(), [&](const Surface& s) { return s.window == window; });
    if (!window || found == surfaces.end())
        return {};
    if (found->presented)
        return found->front;
    if (drawsOn(*found)) {
        GLboolean doubleBuffered = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
        return readBuffer(*found, doubleBuffered ? GL_BACK : GL_FRONT);
    }
    return std::vector<std::uint8_t>(static_cast<std::size_t>(found->width) * found->height * 4, 0);
}

} // namespace plat
