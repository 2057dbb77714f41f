// What a frame is drawn under: the view, the toggles and the export request the viewer's keys,
// drags and wheel set, and the light's place, which the renderer advances.
#pragma once

#include <cstdint>

struct ViewerState {
    std::int32_t zoom = 0;          // camera distance offset in wheel notches; larger is farther
    bool leftButtonDown = false;    // pointer moves rotate the model while set
    bool lightOn = false;
    bool normalsOn = false;
    bool exportRequested = false;   // one OBJ export of the current mesh is pending
    std::uint32_t currentMesh = 0;  // may run past the list; the renderer folds it to 0
    std::int32_t lastMouseX = 0;    // pointer position at the last move or left press
    std::int32_t lastMouseY = 0;
    std::int32_t yaw = 0;           // whole degrees about the model's vertical axis
    std::int32_t pitch = 0;         // whole degrees of tilt
    float lightAngle = 0.0f;        // radians; advanced by the renderer every frame
};
