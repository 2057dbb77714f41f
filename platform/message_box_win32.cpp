// Message boxes through Win32: MessageBoxA with no owner window, as the program asks for it.
//
// Implemented features:
//  [X] Modal box, caption, text, the type's buttons and icon (MB_OK | MB_ICONEXCLAMATION) as given
//  [X] No owner window: the main window keeps receiving its messages while the box is shown
//  [X] A copy of the text on standard error, as the SDL backend writes (seen only when redirected)
//  [ ] Owner windows, other results than the button pressed (not needed)
#include "platform/message_box.h"

#include <cstdio>
#include <windows.h>

namespace plat {

int messageBox(Window*, const char* text, const char* caption, unsigned type)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    return ::MessageBoxA(nullptr, text, caption, type);
}

} // namespace plat
