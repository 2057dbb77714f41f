// OpenGL contexts over SDL2 for the windows of window_sdl.cpp: device contexts, pixel formats as
// SDL GL attributes, a compatibility-profile context, buffer swaps and checked entry points.
//
// Implemented features:
//  [X] One device context per window (same object until releaseDC), tied to the SDL window's id
//  [X] Pixel format: one per window, made with it (double buffer, colour of at least 5/6/5 bits,
//      16-bit depth); choosePixelFormat offers it as the closest to any RGBA OpenGL window format
//  [X] Compatibility-profile 2.1 context; creating it leaves the current context as it was (as WGL)
//  [X] Swap interval left at the driver's default (as a WGL context's, 1); wglSwapIntervalEXT
//      through wglGetProcAddress sets it (false when the display's GL cannot)
//  [X] wglGetProcAddress returns null for entry points the context does not offer
//  [ ] Other formats (alpha, stencil, deeper colour or depth on request): X11 fixes a window's visual
//      when it is made, before the program sets a format
//  [ ] Several threads, shared contexts, layer planes (not needed)
#include "platform/gl_context.h"
#include "platform/gl_dc_internal.h"
#include "platform/sdl_window_internal.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

struct RenderingContext {
    SDL_GLContext sdl = nullptr;
};

namespace {

struct DcEntry {
    DeviceContext* dc;
    Uint32 windowId; // SDL window ids are never reused, so a stale context finds no window
};

std::vector<DcEntry> deviceContexts;
std::vector<RenderingContext*> contexts;

DcEntry* findDc(HDC dc)
{
    for (DcEntry& entry : deviceContexts)
        if (entry.dc == dc)
            return &entry;
    return nullptr;
}

// The SDL window of a device context; null when the context is unknown or its window is gone.
SDL_Window* windowOf(HDC dc)
{
    const DcEntry* entry = dc ? findDc(dc) : nullptr;
    return entry ? SDL_GetWindowFromID(entry->windowId) : nullptr;
}

bool isContext(HGLRC context)
{
    return context && std::find(contexts.begin(), contexts.end(), context) != contexts.end();
}

// wglSwapIntervalEXT: the interval of the current context's window, through SDL.
int swapIntervalExt(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0 ? 1 : 0;
}

} // namespace

namespace sdl_internal {

// The one pixel format of every window: the double buffer, colour and depth that gl_context.h
// promises. X11 fixes a window's visual when the window is made, before the program can set a
// format on it, so the window and each context on it are made with these attributes.
void prepareGlAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

} // namespace sdl_internal

HDC getDC(HWND window)
{
    SDL_Window* sdl = sdl_internal::sdlWindowOf(window);
    if (!sdl)
        return nullptr;
    Uint32 id = SDL_GetWindowID(sdl);
    for (const DcEntry& entry : deviceContexts)
        if (entry.windowId == id)
            return entry.dc;
    auto* dc = new DeviceContext;
    dc->window = window;
    deviceContexts.push_back({dc, id});
    return dc;
}

int releaseDC(HWND, HDC dc)
{
    DcEntry* entry = findDc(dc);
    if (!entry)
        return 0;
    delete entry->dc;
    deviceContexts.erase(deviceContexts.begin() + (entry - deviceContexts.data()));
    return 1;
}

int choosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted)
{
    if (!findDc(dc) || !gl_internal::pixelFormatSupported(wanted) || !(wanted->dwFlags & PFD_DRAW_TO_WINDOW))
        return 0;
    return 1;
}

bool setPixelFormat(HDC dc, int format, const PixelFormatDescriptor* wanted)
{
    if (format != 1 || !windowOf(dc) || !gl_internal::pixelFormatSupported(wanted))
        return false;
    dc->format = *wanted;
    dc->pixelFormat = format;
    return true;
}

HGLRC wglCreateContext(HDC dc)
{
    SDL_Window* window = windowOf(dc);
    if (!window || dc->pixelFormat == 0)
        return nullptr;
    sdl_internal::prepareGlAttributes();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    // SDL unloads the GL library with its last GL window; a context outlives its window (the close
    // box destroys the window before the context is deleted), so each context holds the library.
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        return nullptr;
    SDL_GLContext sdl = SDL_GL_CreateContext(window); // makes it current, which WGL does not
    if (!sdl) {
        SDL_GL_UnloadLibrary();
        return nullptr;
    }
    SDL_GL_MakeCurrent(previousContext ? previousWindow : nullptr, previousContext);
    auto* context = new RenderingContext;
    context->sdl = sdl;
    contexts.push_back(context);
    return context;
}

bool wglMakeCurrent(HDC dc, HGLRC context)
{
    if (!context)
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    SDL_Window* window = windowOf(dc);
    // The swap interval stays at the driver's default, as a WGL context's does.
    return window && isContext(context) && SDL_GL_MakeCurrent(window, context->sdl) == 0;
}

bool wglDeleteContext(HGLRC context)
{
    if (!isContext(context))
        return false;
    if (SDL_GL_GetCurrentContext() == context->sdl)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->sdl);
    SDL_GL_UnloadLibrary();
    contexts.erase(std::find(contexts.begin(), contexts.end(), context));
    delete context;
    return true;
}

bool swapBuffers(HDC dc)
{
    SDL_Window* window = windowOf(dc);
    if (!window)
        return false;
    SDL_GL_SwapWindow(window);
    return true;
}

PROC wglGetProcAddress(const char* name)
{
    if (!SDL_GL_GetCurrentContext() || !name)
        return nullptr;
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0)
        return reinterpret_cast<PROC>(static_cast<PFNWGLSWAPINTERVALEXTPROC>(swapIntervalExt));
    if (!gl_internal::entryPointOffered(name))
        return nullptr;
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}

} // namespace plat
