// The frame renderer: one complete frame from the viewer state and the mesh list.
#pragma once

// Moves the light, serves a pending export, draws the current mesh and the overlay, presents.
void renderFrame();
