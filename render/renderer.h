// The frame renderer: one complete frame from a viewer state and a list of meshes.
#pragma once

#include "platform/gl_context.h"

#include <span>

struct Mesh;
struct ViewerState;

// The text a frame writes over the mesh: the viewer writes the name and the four help lines;
// a thumbnail writes nothing, or the name alone.
// With no mesh, NameAndHelp draws nothing and NoContentHint says how to open models.
enum class FrameOverlay { None, NameOnly, NameAndHelp, NoContentHint };

// Moves the light, draws the current one of meshes under the view state gives, with the chosen
// overlay text, runs beforePresent when given, and presents on presentOn. Of state it writes
// lightAngle and currentMesh (folded back to 0 when past the end).
void drawFrame(ViewerState& state, std::span<const Mesh> meshes, FrameOverlay overlay, plat::HDC presentOn,
               void (*beforePresent)() = nullptr);
