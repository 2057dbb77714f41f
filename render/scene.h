// The OpenGL context a frame is drawn in and the fixed scene state set once on it.
#pragma once

#include "platform/gl_context.h"

// The device and rendering contexts frames are drawn in (the main window's, or an offscreen
// surface's); null until createSceneContext, and after release.
extern plat::HDC gDeviceContext;
extern plat::HGLRC gRenderingContext;

// The pixel format the viewer asks for: 40-byte descriptor, version 1, window drawing with OpenGL
// and a double buffer, RGBA, 16 colour bits, 16 depth bits, every other field 0.
inline plat::PixelFormatDescriptor viewerPixelFormat()
{
    plat::PixelFormatDescriptor format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = plat::PFD_DRAW_TO_WINDOW | plat::PFD_SUPPORT_OPENGL | plat::PFD_DOUBLEBUFFER;
    format.iPixelType = plat::PFD_TYPE_RGBA;
    format.cColorBits = 16;
    format.cDepthBits = 16;
    return format;
}

// How far the context set-up got: Ready, or the step that failed.
enum class SceneStatus {
    Ready,
    NoDeviceContext,      // the window gives no device context
    NoPixelFormat,        // none is close to the viewer's
    PixelFormatNotSet,
    NoRenderingContext,
    NotCurrent,           // the context was made but cannot be made current
};
// What went wrong, as one line for the user ("" for Ready).
const char* describeSceneStatus(SceneStatus status);

// The window's device context with the viewer's pixel format (double buffer, 16 colour and 16
// depth bits) and a rendering context made current on it, kept in the two globals above. On
// failure both globals are null again.
SceneStatus createSceneContext(plat::HWND window);
// The fixed state every frame relies on (clear colour, texturing, depth test, smooth shading,
// light 1) and the 4:3 perspective; leaves the projection stack selected.
void setUpSceneState();
// Makes no context current, deletes it and gives the device context back; a second call does nothing.
void releaseGlContext(plat::HWND window);
