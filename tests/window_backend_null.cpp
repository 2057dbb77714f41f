// The null backend's close request, keys and drop: messages put into its queue, as the tests feed input.
#include "platform/win_constants.h"
#include "platform/window_null.h"
#include "tests/window_backend.h"

void requestClose(plat::HWND window)
{
    plat::postTestMessage(window, plat::WM_CLOSE, 0, 0);
}

const Backend kBackend = Backend::Null;

void requestKey(plat::HWND window, plat::WPARAM virtualKey, bool down)
{
    if (down)
        plat::postTestMessage(window, plat::WM_KEYDOWN, virtualKey, 1);
    else
        plat::postTestMessage(window, plat::WM_KEYUP, virtualKey, static_cast<plat::LPARAM>(0xC0000001u));
}

void requestDrop(plat::HWND window, const std::vector<std::string>& paths)
{
    plat::postTestDrop(window, paths);
}
