// The scene set-up: a double-buffered context on a window and the state that never changes.
#include "render/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Shared with releaseGlContext, which nulls each one once it is given back; both stay null until
// createSceneContext succeeds.
plat::HDC gDeviceContext = nullptr;
plat::HGLRC gRenderingContext = nullptr;

const char* describeSceneStatus(SceneStatus status)
{
    // A value outside the enum falls through to the final return, so it reads as "" like Ready.
    switch (status) {
    case SceneStatus::Ready:
        return "";
    case SceneStatus::NoDeviceContext:
        return "the main window has no device context";
    case SceneStatus::NoPixelFormat:
        return "no pixel format with a double buffer, 16 colour bits and 16 depth bits";
    case SceneStatus::PixelFormatNotSet:
        return "the pixel format cannot be set on the main window";
    case SceneStatus::NoRenderingContext:
        return "no OpenGL rendering context can be made";
    case SceneStatus::NotCurrent:
        return "the OpenGL rendering context cannot be made current";
    }
    return "";
}

// The else-if chain stops at the first failing step, so later steps never run on a half-made
// context.
SceneStatus createSceneContext(plat::HWND window)
{
    gDeviceContext = plat::getDC(window);
    if (!gDeviceContext)
        return SceneStatus::NoDeviceContext;

    SceneStatus status = SceneStatus::Ready;
    plat::PixelFormatDescriptor format = viewerPixelFormat();
    const int chosen = plat::choosePixelFormat(gDeviceContext, &format);
    if (chosen == 0)
        status = SceneStatus::NoPixelFormat;
    else if (!plat::setPixelFormat(gDeviceContext, chosen, &format))
        status = SceneStatus::PixelFormatNotSet;
    else if (!(gRenderingContext = plat::wglCreateContext(gDeviceContext)))
        status = SceneStatus::NoRenderingContext;
    else if (!plat::wglMakeCurrent(gDeviceContext, gRenderingContext))
        status = SceneStatus::NotCurrent;
    // Undoes whatever was made. For example, if wglMakeCurrent fails, the new context is deleted,
    // the device context is released, and both globals are null again. An early NoDeviceContext
    // return needs no release, since nothing was made.
    if (status != SceneStatus::Ready)
        releaseGlContext(window);
    return status;
}

void setUpSceneState()
{
    static const GLfloat ambient[] = {0.7f, 0.7f, 0.7f, 1.0f};
    static const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Light 1's position here is provisional: drawFrame sets it again every frame.
    static const GLfloat position[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);

    // The projection stack is left selected, and drawFrame selects model-view itself before
    // drawing.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The viewport is never set: it stays at the surface's size, whatever its shape.
    gluPerspective(45.0f, 800.0f / 600.0f, 0.1f, 100.0f);
}

void releaseGlContext(plat::HWND window)
{
    // The context is made non-current before it is deleted, and each handle is nulled so that a
    // repeated call skips it.
    if (gRenderingContext) {
        plat::wglMakeCurrent(nullptr, nullptr);
        plat::wglDeleteContext(gRenderingContext);
        gRenderingContext = nullptr;
    }
    if (gDeviceContext) {
        plat::releaseDC(window, gDeviceContext);
        gDeviceContext = nullptr;
    }
}
