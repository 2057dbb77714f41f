// The main window: its class, the window itself, and the frame loop around them.
#pragma once

#include "platform/window.h"

#include <string>
#include <vector>

// The main window; null until created (and when creation failed).
extern plat::HWND gMainWindow;

// Registers the "Vantorel" class and creates and shows the 800 x 600 main window.
void createMainWindow();

// The whole program: window, scene, frame loop until the quit message, release. Returns the
// quit message's exit code, or 1 without a window (said on standard error) or without a GL
// context that takes compressed textures (said in a message box). With arguments: -h/--help and
// --version print and return 0, another option is a usage error (2); paths are shown instead of
// the Content folder, those that give nothing reported in one box first, and 1 when none gave a
// model (after the box, without a window).
int runViewer(const std::vector<std::string>& arguments = {});
