// The frame renderer: light orbit, the current mesh, the overlay text, drawn from the state and
// the meshes it is given, presented on the device context it is given.
//
// Implemented features:
//  [X] Positional light 1 circling in eye space, advanced 0.01 rad per frame
//  [X] Current mesh folded back to 0 when past the end of the list
//  [X] Mesh name and help lines at fixed raster positions, depth-tested on the z = -1 plane
//  [X] The same frame with the name alone or no text (thumbnails)
//  [X] With no mesh and no Content folder, lines saying how to open models, where the help stands
//  [X] The state, the meshes and the device context to present on as arguments
//  [ ] Frame timing here: the frame loop (app/main_window.cpp) spaces frames a refresh apart where
//      the swap does not wait
// Owns the GL state it sets each frame; nothing is saved and restored around a frame.
#include "render/renderer.h"

#include "model/mesh.h"
#include "platform/gl_context.h"
#include "render/overlay.h"
#include "render/view_state.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The overlay's state: no light, no texture, white, on the z = -1 plane of an identity view.
void setOverlayState()
{
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glTranslatef(0.0f, 0.0f, -1.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
}

} // namespace

void drawFrame(ViewerState& state, std::span<const Mesh> meshes, FrameOverlay overlay, plat::HDC presentOn,
               void (*beforePresent)())
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);

    // Taken in the frame the previous frame left on the model-view stack.
    state.lightAngle += 0.01f;
    const double radiusFactor = 16.0 * (static_cast<double>(state.zoom) + 1.0);
    const GLfloat lightPosition[] = {static_cast<GLfloat>(static_cast<double>(std::cos(state.lightAngle)) * radiusFactor),
                                     0.0f,
                                     static_cast<GLfloat>(static_cast<double>(std::sin(state.lightAngle)) * radiusFactor),
                                     1.0f};
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);

    if (state.currentMesh >= meshes.size())
        state.currentMesh = 0;

    if (!meshes.empty()) {
        const Mesh& mesh = meshes[state.currentMesh];
        if (state.lightOn)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        mesh.applyMeshView(state);
        mesh.drawMesh(state.normalsOn);

        // The overlay's state is set with or without text, so the next frame starts alike.
        setOverlayState();
        if (overlay != FrameOverlay::None) {
            glRasterPos2f(-0.5f, 0.35f);
            printOverlayText("%s", mesh.name.c_str());
        }
        if (overlay == FrameOverlay::NameAndHelp) {
            glRasterPos2f(-0.5f, -0.25f);
            printOverlayText("Press 'Tab' to switch mesh.");
            glRasterPos2f(-0.5f, -0.28f);
            printOverlayText("Press '1' to turn on/off light.");
            glRasterPos2f(-0.5f, -0.31f);
            printOverlayText("Press '2' to turn on/off normal.");
            glRasterPos2f(-0.5f, -0.34f);
            printOverlayText("Press 'Space' to save mesh as .obj file.");
        }
    } else if (overlay == FrameOverlay::NoContentHint) {
        static const char* const kHint[] = {
            "Nothing to show: there is no Content folder here.",
            "",
            "Drop models (*.m3) or folders of models on this window,",
            "or open them with the viewer: vantorel PATH...,",
            "or from the file manager.",
        };
        setOverlayState();
        float y = 0.06f;
        for (const char* line : kHint) {
            glRasterPos2f(-0.5f, y);
            printOverlayText("%s", line);
            y -= 0.03f;
        }
    }

    if (beforePresent)
        beforePresent();
    plat::swapBuffers(presentOn);
}
