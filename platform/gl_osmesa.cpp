// OpenGL contexts drawing into memory through OSMesa, with no display or X server: stand-in
// windows of a given client size, their device contexts, and the pictures they present.
//
// Implemented features:
//  [X] Offscreen surface as an HWND token; one device context per surface until releaseDC
//  [X] RGBA8 colour buffer, depth and stencil bits from the pixel format set
//  [X] Swap: finishes drawing and keeps the buffer as the presented (front) picture
//  [X] Pixels read back top row first (OSMesa told to keep row 0 at the top)
//  [X] wglGetProcAddress returns null for entry points the context does not offer
//  [X] Tests may hide one entry point by name (platform/offscreen_testing.h)
//  [X] Small pictures drawn on the calling thread: llvmpipe's rasterizer threads (one per core,
//      started with the first context) cost more to start and feed than they save on them
//  [X] Everything drawn on the calling thread when no thread can start (a limit on processes):
//      llvmpipe would wait forever for rasterizer threads it could not start
//  [ ] Window services of window.h (no messages; link window_sdl.cpp for those)
//  [ ] Separate back buffer: drawing after a swap goes on in the same memory (not needed)
#include "platform/gl_context.h"
#include "platform/gl_dc_internal.h"
#include "platform/offscreen.h"
#include "platform/offscreen_testing.h"

#include <GL/osmesa.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

struct Window {
    int width = 0;
    int height = 0;
    bool doubleBuffered = true;
    bool presented = false;
    std::vector<std::uint8_t> buffer; // what the context draws into, row 0 at the top
    std::vector<std::uint8_t> front;  // the last swapped picture
};

struct RenderingContext {
    OSMesaContext osmesa = nullptr;
};

namespace {

constexpr int kMaxSide = 16384;
constexpr long kFewPixels = 512L * 512; // up to this, one thread draws (a thumbnail, a test's surface)

std::vector<Window*> surfaces;
std::vector<DeviceContext*> deviceContexts;
std::vector<RenderingContext*> contexts;
RenderingContext* currentContext = nullptr;
Window* currentSurface = nullptr;
std::string hiddenEntryPoint; // a test's pretence that the context lacks this one

template <typename T>
bool contains(const std::vector<T*>& items, const T* item)
{
    return item && std::find(items.begin(), items.end(), item) != items.end();
}

Window* surfaceOf(HDC dc)
{
    return contains(deviceContexts, dc) && contains(surfaces, dc->window) ? dc->window : nullptr;
}

void releaseCurrent()
{
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    currentContext = nullptr;
    currentSurface = nullptr;
}

// Decided once, by the surface of the first context: llvmpipe reads LP_NUM_THREADS when OSMesa
// makes its first context, and keeps the threads for the process. A value already set stands.
void chooseRasterThreads(const Window& surface)
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    bool threadsStart = true;
    try {
        std::thread([] {}).join();
    } catch (const std::system_error&) {
        threadsStart = false;
    }
    if (!threadsStart)
        ::setenv("LP_NUM_THREADS", "0", 1);
    else if (static_cast<long>(surface.width) * surface.height <= kFewPixels)
        ::setenv("LP_NUM_THREADS", "0", 0);
}

} // namespace

HWND createOffscreenWindow(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    auto* surface = new Window;
    surface->width = width;
    surface->height = height;
    surface->buffer.assign(static_cast<std::size_t>(width) * height * 4, 0);
    surfaces.push_back(surface);
    return surface;
}

void destroyOffscreenWindow(HWND window)
{
    if (!contains(surfaces, window))
        return;
    if (currentSurface == window)
        releaseCurrent(); // OSMesa must not keep drawing into freed memory
    for (DeviceContext* dc : deviceContexts)
        if (dc->window == window)
            dc->window = nullptr;
    surfaces.erase(std::find(surfaces.begin(), surfaces.end(), window));
    delete window;
}

std::vector<std::uint8_t> readOffscreenPixels(HWND window)
{
    if (!contains(surfaces, window))
        return {};
    if (window->presented)
        return window->front;
    if (currentSurface == window)
        glFinish(); // OSMesa writes the drawing into the buffer when it finishes
    return window->buffer;
}

HDC getDC(HWND window)
{
    if (!contains(surfaces, window))
        return nullptr;
    for (DeviceContext* dc : deviceContexts)
        if (dc->window == window)
            return dc;
    auto* dc = new DeviceContext;
    dc->window = window;
    deviceContexts.push_back(dc);
    return dc;
}

int releaseDC(HWND, HDC dc)
{
    if (!contains(deviceContexts, dc))
        return 0;
    deviceContexts.erase(std::find(deviceContexts.begin(), deviceContexts.end(), dc));
    delete dc;
    return 1;
}

int choosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted)
{
    return surfaceOf(dc) && gl_internal::pixelFormatSupported(wanted) ? 1 : 0;
}

bool setPixelFormat(HDC dc, int format, const PixelFormatDescriptor* wanted)
{
    Window* surface = surfaceOf(dc);
    if (format != 1 || !surface || !gl_internal::pixelFormatSupported(wanted))
        return false;
    dc->format = *wanted;
    dc->pixelFormat = format;
    surface->doubleBuffered = (wanted->dwFlags & PFD_DOUBLEBUFFER) != 0;
    return true;
}

HGLRC wglCreateContext(HDC dc)
{
    if (!surfaceOf(dc) || dc->pixelFormat == 0)
        return nullptr;
    chooseRasterThreads(*dc->window);
    OSMesaContext osmesa = OSMesaCreateContextExt(OSMESA_RGBA, dc->format.cDepthBits, dc->format.cStencilBits,
                                                  dc->format.cAccumBits, nullptr);
    if (!osmesa)
        return nullptr;
    auto* context = new RenderingContext;
    context->osmesa = osmesa;
    contexts.push_back(context);
    return context;
}

bool wglMakeCurrent(HDC dc, HGLRC context)
{
    if (!context) {
        releaseCurrent();
        return true;
    }
    Window* surface = surfaceOf(dc);
    if (!surface || !contains(contexts, context))
        return false;
    if (!OSMesaMakeCurrent(context->osmesa, surface->buffer.data(), GL_UNSIGNED_BYTE, surface->width,
                           surface->height))
        return false;
    OSMesaPixelStore(OSMESA_Y_UP, 0); // row 0 of the buffer is the top row, as readOffscreenPixels gives it
    currentContext = context;
    currentSurface = surface;
    return true;
}

bool wglDeleteContext(HGLRC context)
{
    if (!contains(contexts, context))
        return false;
    if (currentContext == context)
        releaseCurrent();
    OSMesaDestroyContext(context->osmesa);
    contexts.erase(std::find(contexts.begin(), contexts.end(), context));
    delete context;
    return true;
}

bool swapBuffers(HDC dc)
{
    Window* surface = surfaceOf(dc);
    if (!surface)
        return false;
    if (currentSurface == surface)
        glFinish();
    if (surface->doubleBuffered) { // single-buffered drawing is its own front picture
        surface->front = surface->buffer;
        surface->presented = true;
    }
    return true;
}

void hideEntryPointForTests(const char* name)
{
    hiddenEntryPoint = name ? name : "";
}

PROC wglGetProcAddress(const char* name)
{
    if (!OSMesaGetCurrentContext() || !gl_internal::entryPointOffered(name))
        return nullptr;
    if (!hiddenEntryPoint.empty() && std::strcmp(name, hiddenEntryPoint.c_str()) == 0)
        return nullptr;
    return reinterpret_cast<PROC>(OSMesaGetProcAddress(name));
}

} // namespace plat
