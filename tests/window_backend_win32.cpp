// The Win32 backend's close request, keys and drop: WM_CLOSE, the key messages and WM_DROPFILES posted to the real window
// as the system queues them, the drop's DROPFILES block built in global memory as the shell builds it.
#include "platform/win32_window_internal.h"
#include "tests/window_backend.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

void requestClose(plat::HWND window)
{
    ::PostMessageA(static_cast<::HWND>(plat::win32_internal::nativeWindowOf(window)), WM_CLOSE, 0, 0);
}

const Backend kBackend = Backend::Win32;

void requestKey(plat::HWND window, plat::WPARAM virtualKey, bool down)
{
    const auto native = static_cast<::HWND>(plat::win32_internal::nativeWindowOf(window));
    if (down)
        ::PostMessageA(native, WM_KEYDOWN, virtualKey, 1);
    else
        ::PostMessageA(native, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void requestDrop(plat::HWND window, const std::vector<std::string>& paths)
{
    // The header, then each path with its zero, then one more zero; ANSI names (fWide false).
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* block = static_cast<DROPFILES*>(::GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    block->pt = POINT{10, 10};
    block->fNC = FALSE;
    block->fWide = FALSE;
    char* names = reinterpret_cast<char*>(block) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(names, path.c_str(), path.size() + 1);
        names += path.size() + 1;
    }
    ::GlobalUnlock(memory);
    ::PostMessageA(static_cast<::HWND>(plat::win32_internal::nativeWindowOf(window)), WM_DROPFILES,
                   reinterpret_cast<WPARAM>(memory), 0);
}
