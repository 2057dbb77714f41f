// The scene set-up: a double-buffered context on the main window and the state that never changes.
#include "app/scene.h"

#include "model/catalogue.h"
#include "render/overlay.h"

#include <GL/gl.h>
#include <GL/glu.h>

plat::HDC gDeviceContext = nullptr;
plat::HGLRC gRenderingContext = nullptr;

void setUpScene(plat::HWND window)
{
    createSceneContext(window);
    setUpSceneState();
    scanModelFolder(); // textures need the context, so the models come after it
    buildOverlayFont(gDeviceContext);
}

void createSceneContext(plat::HWND window)
{
    gDeviceContext = plat::getDC(window);

    plat::PixelFormatDescriptor format = viewerPixelFormat();
    const int chosen = plat::choosePixelFormat(gDeviceContext, &format);
    plat::setPixelFormat(gDeviceContext, chosen, &format);

    gRenderingContext = plat::wglCreateContext(gDeviceContext);
    plat::wglMakeCurrent(gDeviceContext, gRenderingContext);
}

void setUpSceneState()
{
    static const GLfloat ambient[] = {0.7f, 0.7f, 0.7f, 1.0f};
    static const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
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

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The viewport is never set: it stays at the surface's size, whatever its shape.
    gluPerspective(45.0f, 800.0f / 600.0f, 0.1f, 100.0f);
}

void releaseGlContext(plat::HWND window)
{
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
