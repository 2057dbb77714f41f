// The main window and the frame loop: messages are handled first, frames drawn whenever none wait.
#include "app/main_window.h"

#include "app/given_paths.h"
#include "app/scene.h"
#include "app/viewer_state.h"
#include "platform/message_box.h"
#include "platform/stop.h"
#include "platform/win_constants.h"
#include "render/renderer.h"

#include <cstdio>
#include <string>

using namespace plat;

HWND gMainWindow = nullptr;

void createMainWindow()
{
    WindowClass windowClass;
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = getModuleHandle();
    windowClass.hIcon = loadIcon(nullptr, IDI_EXCLAMATION);
    windowClass.hIconSm = loadIcon(nullptr, IDI_EXCLAMATION);
    windowClass.hCursor = loadCursor(nullptr, IDC_HAND);
    windowClass.lpszClassName = "Vantorel";
    if (!registerClassEx(windowClass))
        return;
    gMainWindow = createWindowEx(0, "Vantorel", "Vantorel", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 800, 600,
                                 nullptr, nullptr, getModuleHandle(), nullptr);
    if (gMainWindow) {
        showWindow(gMainWindow, SW_SHOW);
        updateWindow(gMainWindow);
        dragAcceptFiles(gMainWindow, true); // models dropped on the window replace the list
    }
}

int runViewer(const std::vector<std::string>& arguments)
{
    const ViewerOptions options = readViewerOptions(arguments);
    switch (options.action) {
    case ViewerAction::Help:
        std::fputs(kViewerUsage, stdout);
        return 0;
    case ViewerAction::Version:
        std::printf("vantorel %s\n", VANTOREL_VERSION);
        return 0;
    case ViewerAction::UsageError:
        std::fprintf(stderr, "vantorel: %s\n%s", options.problem.c_str(), kViewerUsage);
        return 2;
    case ViewerAction::Show:
        break;
    }
    // Given paths are read before the window, so that when none gives a model the viewer ends
    // after the box without ever opening one.
    GivenModels given;
    if (!options.paths.empty()) {
        given = readGivenModels(options.paths);
        reportGivenProblems(given.problems, !given.meshes.empty(), false);
        if (given.meshes.empty())
            return 1;
    }

    plat::watchForStop(); // a signal ends the frame loop between frames, never inside an export
    createMainWindow();
    if (!gMainWindow) {
        // Without a window (no display) there is nothing to draw into.
        std::fputs("vantorel: cannot open the main window (is a display available?)\n", stderr);
        return 1;
    }
    const SceneStatus scene = setUpScene(gMainWindow, options.paths.empty() ? nullptr : &given);
    if (scene != SceneStatus::Ready) {
        // On Windows the box is all the user sees (no console); the SDL box goes to standard error too.
        const std::string text = std::string("Vantorel cannot draw: ") + describeSceneStatus(scene);
        messageBox(nullptr, text.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
        unregisterClass("Vantorel", getModuleHandle());
        return 1;
    }
    Msg message;
    message.message = 0;
    while (message.message != WM_QUIT && !plat::stopRequested()) {
        if (peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            translateMessage(&message);
            dispatchMessage(&message);
        } else {
            if (!gDroppedPaths.empty())
                openDroppedPaths(); // between two frames
            renderFrame();
        }
    }
    releaseGlContext(gMainWindow);
    unregisterClass("Vantorel", getModuleHandle());
    return plat::stopRequested() ? plat::stopExitStatus() : static_cast<int>(message.wParam);
}
