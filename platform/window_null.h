// The null window backend's own calls: messages a test puts into the queue as if the user sent them.
#pragma once

#include "platform/window.h"

namespace plat {

// Appends a message to the thread's queue, as input from the user would arrive. A null window
// means the window created last, as it is when the message is taken from the queue.
void postTestMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Forgets every window, class, queued message and quit request.
void resetNullWindows();

} // namespace plat
