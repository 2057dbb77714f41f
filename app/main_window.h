// The main window: its class, the window itself, and the frame loop around them.
#pragma once

#include "platform/window.h"

#include <chrono>
#include <string>
#include <vector>

// The main window; null until created (and when creation failed).
extern plat::HWND gMainWindow;

// Frames no closer than one display refresh: where the buffer swap returns at once (no vertical
// sync: virtual machines, remote desktops, software GL) a frame starts no sooner than a refresh
// period (60 Hz where the rate is not known) after the last one began, waiting for input
// meanwhile; where the swap waits for the display, frames come a period apart anyway and nothing
// is waited for.
struct FramePacing {
    std::chrono::steady_clock::time_point lastFrameStart{};
    bool started = false;
};
// How long the next frame has to wait from now, in whole milliseconds (0: draw it now).
unsigned millisecondsUntilNextFrame(const FramePacing& pacing, std::chrono::steady_clock::time_point now,
                                    int refreshRate);

// Registers the "Vantorel" class and creates and shows the 800 x 600 main window.
void createMainWindow();

// The whole program: window, scene, frame loop until the quit message, release. Returns the
// quit message's exit code, or 1 without a window (said on standard error) or without a GL
// context that takes compressed textures (said in a message box). With arguments: -h/--help and
// --version print and return 0, another option is a usage error (2); paths are shown instead of
// the Content folder, those that give nothing reported in one box first, and 1 when none gave a
// model (after the box, without a window).
int runViewer(const std::vector<std::string>& arguments = {});
