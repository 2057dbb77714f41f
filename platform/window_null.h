// The null window backend's own calls: messages a test puts into the queue as if the user sent them.
#pragma once

#include "platform/window.h"

#include <string>
#include <vector>

namespace plat {

// Appends a message to the thread's queue, as input from the user would arrive. A null window
// means the window created last, as it is when the message is taken from the queue.
void postTestMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same, the message joining the queue milliseconds after the queue is next looked at
// (peekMessage, waitForMessage): a user acting that long after the frame loop began.
void postTestMessageAfter(unsigned milliseconds, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a WM_DROPFILES into the queue as a drop of these paths on the window would; the receiver
// reads them with dragQueryFile and frees the drop with dragFinish.
void postTestDrop(HWND window, const std::vector<std::string>& paths);
// Forgets every window, class, queued message and quit request.
void resetNullWindows();
// The window's title (a null window: the one created last); "" when there is no such window.
std::string nullWindowText(HWND window);
// Whether getKeyState(VK_SHIFT) says Shift is held.
void setTestShiftHeld(bool held);

} // namespace plat
