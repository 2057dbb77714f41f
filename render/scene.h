// The OpenGL context of the main window and the fixed scene state set once at start-up.
#pragma once

#include "platform/gl_context.h"

struct GivenModels;

// The main window's device and rendering contexts; null until setUpScene, and after release.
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

// Context, fixed state (light 1, projection), the models with their textures, the overlay font:
// createSceneContext, setUpSceneState, scanModelFolder and buildOverlayFont, in that order. Stops
// before the state when there is no context; nothing is then kept. A context without compressed
// textures gets the textures decoded (texture/dds.h). With given models (read already), those
// become the list and get their textures in the scan's place.
SceneStatus setUpScene(plat::HWND window, GivenModels* given = nullptr);
// The window's device context with the viewer's pixel format (double buffer, 16 colour and 16
// depth bits) and a rendering context made current on it, kept in the two globals above. On
// failure both globals are null again.
SceneStatus createSceneContext(plat::HWND window);
// The fixed state every frame relies on (clear colour, texturing, depth test, smooth shading,
// light 1) and the 4:3 perspective; leaves the projection stack selected.
void setUpSceneState();
// Makes no context current, deletes it and gives the device context back; a second call does nothing.
void releaseGlContext(plat::HWND window);
