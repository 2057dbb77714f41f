// The null backend's close request and drop: messages put into its queue, as the tests feed input.
#include "platform/win_constants.h"
#include "platform/window_null.h"
#include "tests/window_backend.h"

void requestClose(plat::HWND window)
{
    plat::postTestMessage(window, plat::WM_CLOSE, 0, 0);
}

void requestDrop(plat::HWND window, const std::vector<std::string>& paths)
{
    plat::postTestDrop(window, paths);
}
