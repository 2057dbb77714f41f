// The Win32 backend's close request: WM_CLOSE posted to the real window, as the system queues it.
#include "platform/win32_window_internal.h"
#include "tests/window_backend.h"

#include <windows.h>

void requestClose(plat::HWND window)
{
    ::PostMessageA(static_cast<::HWND>(plat::win32_internal::nativeWindowOf(window)), WM_CLOSE, 0, 0);
}
