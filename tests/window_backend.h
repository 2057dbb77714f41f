// What the shared window-backend test needs from each backend beyond window.h.
#pragma once

#include "platform/window.h"

// Asks for the window to be closed as its close box does, through the backend's own input path;
// the request reaches the queue as WM_CLOSE.
void requestClose(plat::HWND window);
