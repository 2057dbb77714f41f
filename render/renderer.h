// The frame renderer: one complete frame from the viewer state and the mesh list.
#pragma once

// The text a frame writes over the mesh: the viewer writes the name and the four help lines;
// a thumbnail writes nothing, or the name alone.
enum class FrameOverlay { None, NameOnly, NameAndHelp };

// The viewer's frame: drawFrame(FrameOverlay::NameAndHelp).
void renderFrame();
// Moves the light, serves a pending export, draws the current mesh and the chosen overlay
// text, presents.
void drawFrame(FrameOverlay overlay);
