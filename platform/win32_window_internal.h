// Private to the Win32 backend: the real window handle behind one of the program's window handles.
//
// Implemented features:
//  [X] Native HWND of a live window of window_win32.cpp (null for a destroyed or unknown one)
//  [X] Whether a native window is an offscreen surface of offscreen_win32.cpp, and its swap
//  [ ] Anything the program itself may include (<windows.h> stays out of the public headers)
#pragma once

#include "platform/window.h"

namespace plat::win32_internal {

// The native window (an HWND, as void* so that this header needs no <windows.h>).
void* nativeWindowOf(HWND window);

// Whether the native window is an offscreen surface (offscreen_win32.cpp): its pixel formats get
// alpha bits, and its swaps are presentOffscreen.
bool isOffscreenWindow(void* native);
// For an offscreen surface: keeps what the current context drew on it as the presented picture
// (when double buffered) and returns true; false for any other window.
bool presentOffscreen(void* native);

} // namespace plat::win32_internal
