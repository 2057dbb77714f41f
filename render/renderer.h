// The frame renderer: one complete frame from a viewer state and a list of meshes.
#pragma once

#include <span>

struct Mesh;
struct ViewerState;

// The text a frame writes over the mesh: the viewer writes the name and the four help lines;
// a thumbnail writes nothing, or the name alone.
// With no mesh, NameAndHelp draws nothing and NoContentHint says how to open models.
enum class FrameOverlay { None, NameOnly, NameAndHelp, NoContentHint };

// Set when the viewer started with no path where there is no Content folder: while the list is
// empty, renderFrame says what to do instead of showing a black window.
extern bool gNoContentHint;

// The viewer's frame: drawFrame(gViewerState, gMeshList, FrameOverlay::NameAndHelp), or with
// NoContentHint while gNoContentHint is set and the list is empty.
void renderFrame();
// Moves the light, serves a pending export, draws the current one of meshes under the view state
// gives, with the chosen overlay text, runs beforePresent when given, and presents. Of state it
// writes lightAngle, currentMesh (folded back to 0 when past the end) and exportRequested.
void drawFrame(ViewerState& state, std::span<const Mesh> meshes, FrameOverlay overlay,
               void (*beforePresent)() = nullptr);
