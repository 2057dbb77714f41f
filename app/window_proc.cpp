// The window procedure: keys, drags and the wheel become changes of the viewer state; dropped
// files are noted for the frame loop.
#include "app/given_paths.h"
#include "app/viewer_state.h"
#include "model/catalogue.h"

#include "platform/win_constants.h"

using namespace plat;

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ViewerState& state = gViewerState;
    switch (message) {
    case WM_KEYDOWN:
        // Given models step back and to the ends too; the fixed folder has Tab alone.
        if (gShowingGivenModels &&
            stepGivenModels(wParam, (getKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0, state, gMeshList.size()))
            break;
        if (wParam == VK_TAB)
            state.currentMesh += 1;
        else if (wParam == '1')
            state.lightOn = !state.lightOn;
        else if (wParam == '2')
            state.normalsOn = !state.normalsOn;
        else if (wParam == VK_SPACE)
            state.exportRequested = true;
        break;
    case WM_KEYUP:
        if (wParam == VK_ESCAPE)
            postQuitMessage(0);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        postQuitMessage(0);
        break;
    case WM_LBUTTONDOWN:
        state.leftButtonDown = true;
        state.lastMouseX = static_cast<std::int32_t>(loWord(static_cast<std::uintptr_t>(lParam)));
        state.lastMouseY = static_cast<std::int32_t>(hiWord(static_cast<std::uintptr_t>(lParam)));
        break;
    case WM_LBUTTONUP:
        state.leftButtonDown = false;
        break;
    case WM_MOUSEMOVE: {
        const std::int32_t x = static_cast<std::int32_t>(loWord(static_cast<std::uintptr_t>(lParam)));
        const std::int32_t y = static_cast<std::int32_t>(hiWord(static_cast<std::uintptr_t>(lParam)));
        if (state.leftButtonDown) {
            state.yaw += state.lastMouseX - x;
            state.pitch += state.lastMouseY - y;
        }
        state.lastMouseX = x;
        state.lastMouseY = y;
        break;
    }
    case WM_DROPFILES: {
        // Only noted here: the frame loop opens them before the next frame.
        const HDROP drop = reinterpret_cast<HDROP>(wParam);
        gDroppedPaths.clear();
        const UINT count = dragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::string path(dragQueryFile(drop, i, nullptr, 0), '\0');
            path.resize(dragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1)));
            gDroppedPaths.push_back(path);
        }
        dragFinish(drop);
        break;
    }
    case WM_MOUSEWHEEL:
        state.zoom += wheelDelta(wParam) / -WHEEL_DELTA; // truncates toward zero
        break;
    default:
        break;
    }
    return defWindowProc(window, message, wParam, lParam);
}
