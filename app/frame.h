// The viewer's frame: what the frame loop does when no message waits.
#pragma once

#include <span>

struct Mesh;
struct ViewerState;

// Set when the viewer started with no path where there is no Content folder: while the list is
// empty, the frame says how to open models instead of showing a black window.
extern bool gNoContentHint;

// Serves a pending Space export of the current mesh (a given model's failure said in a box), then
// draws the mesh with its name and the help lines (or, see gNoContentHint, how to open models) on the main window's context. Of state it
// writes exportRequested and what drawFrame writes.
void viewerFrame(ViewerState& state, std::span<const Mesh> meshes);
// viewerFrame of the program-wide state and list.
void renderFrame();
