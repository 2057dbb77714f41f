// The viewer's frame: the export the Space key asked for, served before the frame is drawn.
#include "app/frame.h"

#include "app/viewer_state.h"
#include "model/catalogue.h"
#include "platform/message_box.h"
#include "render/renderer.h"
#include "render/scene.h"

#include <string>

bool gNoContentHint = false;

void viewerFrame(ViewerState& state, std::span<const Mesh> meshes)
{
    if (state.currentMesh >= meshes.size())
        state.currentMesh = 0; // the mesh exported is the one the frame shows
    if (state.exportRequested) {
        state.exportRequested = false;
        if (!meshes.empty()) {
            const std::string problem = meshes[state.currentMesh].exportMeshAsObj();
            if (!problem.empty()) {
                const std::string text = "Vantorel cannot export " + problem;
                plat::messageBox(nullptr, text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
            }
        }
    }
    const FrameOverlay overlay =
        gNoContentHint && meshes.empty() ? FrameOverlay::NoContentHint : FrameOverlay::NameAndHelp;
    drawFrame(state, meshes, overlay, gDeviceContext);
}

void renderFrame()
{
    viewerFrame(gViewerState, gMeshList);
}
