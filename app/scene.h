// The OpenGL context of the main window and the fixed scene state set once at start-up.
#pragma once

#include "platform/gl_context.h"

// The main window's device and rendering contexts; null until setUpScene, and after release.
extern plat::HDC gDeviceContext;
extern plat::HGLRC gRenderingContext;

// Context, fixed state (light 1, projection), the models with their textures, the overlay font.
void setUpScene(plat::HWND window);
// Makes no context current, deletes it and gives the device context back; a second call does nothing.
void releaseGlContext(plat::HWND window);
