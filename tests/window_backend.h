// What the shared window-backend test needs from each backend beyond window.h.
#pragma once

#include "platform/window.h"

#include <string>
#include <vector>

// Asks for the window to be closed as its close box does, through the backend's own input path;
// the request reaches the queue as WM_CLOSE.
void requestClose(plat::HWND window);
// Presses the key (a virtual-key code the viewer handles: VK_TAB, '1', '2', VK_SPACE, VK_ESCAPE),
// or lets it go, as the user does, through the backend's own input path.
void requestKey(plat::HWND window, plat::WPARAM virtualKey, bool down);
// The backend this program tests, for what is not the same everywhere.
enum class Backend { Null, Sdl, Win32 };
extern const Backend kBackend;
// Drops the files on the window as the system's file manager does, through the backend's own
// input path; the drop reaches the queue as one WM_DROPFILES.
void requestDrop(plat::HWND window, const std::vector<std::string>& paths);
