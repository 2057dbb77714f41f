// The main window and the frame loop: messages are handled first, frames drawn whenever none wait.
#include "app/main_window.h"

#include "app/frame.h"
#include "app/given_paths.h"
#include "app/scene.h"
#include "app/viewer_state.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/stop.h"
#include "platform/win_constants.h"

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

unsigned millisecondsUntilNextFrame(const FramePacing& pacing, std::chrono::steady_clock::time_point now,
                                    int refreshRate)
{
    if (!pacing.started)
        return 0;
    const auto period = std::chrono::microseconds(1000000 / (refreshRate > 0 ? refreshRate : 60));
    const auto left = pacing.lastFrameStart + period - now;
    // Less than a millisecond left is not waited for: a synced swap's frames come a hair early.
    return left >= std::chrono::milliseconds(1)
               ? static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count())
               : 0;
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
        // One line and a pointer at the help, as the converter and the thumbnailer say it.
        std::fprintf(stderr, "vantorel: %s\nTry 'vantorel --help' for more information.\n", options.problem.c_str());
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
    gShowingGivenModels = !options.paths.empty();
    // Started with nothing to show (the desktop menu starts it in the home folder): the window
    // says what to do. Where a Content folder exists, it shows what that holds, as always.
    gNoContentHint = options.paths.empty() && pathKind(programPath("Content")) == PathKind::Missing;

    plat::watchForStop(); // a signal ends the frame loop between frames, never inside an export
    createMainWindow();
    if (!gMainWindow) {
        // Without a window (no display) there is nothing to draw into.
        std::fputs("vantorel: cannot open the main window (is a display available?)\n", stderr);
        return 1;
    }
    std::vector<std::string> refusedTextures;
    const SceneStatus scene = setUpScene(gMainWindow, options.paths.empty() ? nullptr : &given, &refusedTextures);
    if (scene != SceneStatus::Ready) {
        // On Windows the box is all the user sees (no console); the SDL box goes to standard error too.
        const std::string text = std::string("Vantorel cannot draw: ") + describeSceneStatus(scene);
        messageBox(nullptr, text.c_str(), "ERROR", MB_OK | MB_ICONEXCLAMATION);
        unregisterClass("Vantorel", getModuleHandle());
        return 1;
    }
    reportTextureProblems(refusedTextures);
    Msg message;
    message.message = 0;
    FramePacing pacing;
    const int refreshRate = displayRefreshRate(gMainWindow);
    while (message.message != WM_QUIT && !plat::stopRequested()) {
        if (peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            translateMessage(&message);
            dispatchMessage(&message);
        } else {
            const auto now = std::chrono::steady_clock::now();
            if (const unsigned wait = millisecondsUntilNextFrame(pacing, now, refreshRate); wait > 0) {
                waitForMessage(wait); // input is still handled at once
                continue;
            }
            pacing.lastFrameStart = now;
            pacing.started = true;
            if (!gDroppedPaths.empty())
                openDroppedPaths(); // between two frames
            updateGivenModelsTitle(gMainWindow);
            renderFrame();
        }
    }
    releaseGlContext(gMainWindow);
    unregisterClass("Vantorel", getModuleHandle());
    return plat::stopRequested() ? plat::stopExitStatus() : static_cast<int>(message.wParam);
}
