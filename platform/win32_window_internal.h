// Private to the Win32 backend: the real window handle behind one of the program's window handles.
//
// Implemented features:
//  [X] Native HWND of a live window of window_win32.cpp (null for a destroyed or unknown one)
//  [ ] Anything the program itself may include (<windows.h> stays out of the public headers)
#pragma once

#include "platform/window.h"

namespace plat::win32_internal {

// The native window (an HWND, as void* so that this header needs no <windows.h>).
void* nativeWindowOf(HWND window);

} // namespace plat::win32_internal
