// Private to the SDL backend: the SDL window behind an HWND, the GL attributes set before a
// window is made, and the SDL-event to Win32-message translation (open to tests without a display).
//
// Implemented features:
//  [X] SDL window of a live HWND (null for a destroyed or unknown one)
//  [X] One SDL event in, the Win32 messages it gives out, with the state carried between events
//  [X] A drop's files collected from SDL_DROPBEGIN to SDL_DROPCOMPLETE into one WM_DROPFILES
//  [ ] Anything the program itself may include (SDL types stay out of the public headers)
#pragma once

#include "platform/window.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace plat::sdl_internal {

// The SDL window of a live window of this backend; null when window is not one (or destroyed).
SDL_Window* sdlWindowOf(HWND window);

// Sets the SDL GL attributes of the one pixel format every window of this backend has (gl_sdl.cpp).
// Called before SDL_CreateWindow, since on X11 the window's visual is picked from them at creation.
void prepareGlAttributes();

// What the translation needs to know about the window an event is for.
struct EventTarget {
    HWND window = nullptr;
    UINT classStyle = 0;          // CS_DBLCLKS decides between WM_LBUTTONDBLCLK and WM_LBUTTONDOWN
    Uint32 doubleClickTime = 500; // ms from the first press within which a second pairs with it
    int windowX = 0;              // client-area origin on the screen, for the wheel's screen position
    int windowY = 0;
    int clientWidth = 0;          // moves and releases outside the client area are not delivered
    int clientHeight = 0;         // (0 x 0: size unknown, nothing is filtered)
};

// A button press that the next one may pair with as a double click.
struct Press {
    HWND window = nullptr; // null: none (a double click ends the pairing)
    Uint8 button = 0;
    Uint32 time = 0;       // SDL event time stamp, ms
    int x = 0, y = 0;
};

// State carried from one event to the next.
struct InputState {
    double wheelRemainder = 0; // wheel movement not yet sent, in WHEEL_DELTA units (under one unit)
    bool leftHeld = false;     // for MK_LBUTTON in the mouse messages
    Press lastPress;
    HWND dropWindow = nullptr;        // the window files are being dropped on (null: no drop open)
    std::vector<std::string> dropped; // its files so far, in the order SDL gave them
};

// The virtual-key code of a key the backend delivers (0 for the others): by its position
// (scancode), so keypad 1 is VK_NUMPAD1 and not '1'.
WPARAM virtualKeyOf(const SDL_Keysym& key);
// Appends the messages one SDL event gives to out (nothing for events that give none). The drop
// events give one WM_DROPFILES when the drop is complete (a file without SDL_DROPBEGIN opens the
// drop itself); the translation takes over (frees) the file name of an SDL_DROPFILE.
void translateEvent(const SDL_Event& event, const EventTarget& target, InputState& state, std::vector<Msg>& out);

} // namespace plat::sdl_internal
