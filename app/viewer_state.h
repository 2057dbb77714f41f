// The viewer's state: what the user asked for through keys, drags and the wheel.
#pragma once

#include "platform/window.h"
#include "render/view_state.h"

extern ViewerState gViewerState;

// The main window's message handler: changes gViewerState, posts the quit message on Escape
// release or closing, and passes every message on to the default window procedure.
plat::LRESULT windowProc(plat::HWND window, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
