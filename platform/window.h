// Windows and messages: a window class, one top-level window, a message queue read without
// blocking, and a default window procedure, with the ids and packing of Win32.
//
// Implemented features (SDL backend):
//  [X] Window class registered and unregistered by name; window procedure per class
//  [X] One fixed-size, non-resizable top-level window with a title, at a given position
//  [X] Non-blocking peek with removal; translate; dispatch
//  [X] Keys with virtual-key codes and auto-repeat; left button, double click, moves, wheel
//  [X] Default window procedure: closing destroys the window, which sends WM_DESTROY
//  [X] Quit message returned once nothing else is waiting
//  [X] Files dropped on a window: one WM_DROPFILES whose wParam is a drop handle, queried and
//      freed as DragQueryFileA and DragFinish do (SDL: its drop events; Win32: the shell's)
//  [ ] Character messages, system keys, keys and buttons the viewer does not bind (see window_sdl.cpp)
//  [ ] Child windows, menus, resizing, mouse capture (not needed)
#pragma once

#include <cstdint>

namespace plat {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct Window;
using HWND = Window*;
struct Module;
using HINSTANCE = Module*;
struct Icon;
using HICON = Icon*;
struct Cursor;
using HCURSOR = Cursor*;

struct Drop;
using HDROP = Drop*; // the wParam of WM_DROPFILES

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct Msg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct WindowClass {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    void* hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

// The program's own module.
HINSTANCE getModuleHandle();
// A system icon or cursor by its id (IDI_EXCLAMATION, IDC_HAND); instance is null for system ones.
HICON loadIcon(HINSTANCE instance, int id);
HCURSOR loadCursor(HINSTANCE instance, int id);

// Registers a class; false when it cannot (a class of that name exists already, no display).
bool registerClassEx(const WindowClass& windowClass);
// Removes a class; false when it is not registered.
bool unregisterClass(const char* className, HINSTANCE instance);

// Creates a top-level window of a registered class; outer size width x height at (x, y).
// Sends WM_CREATE to the class's procedure. Null on failure.
HWND createWindowEx(UINT exStyle, const char* className, const char* title, UINT style, int x, int y, int width,
                    int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Destroys the window; sends WM_DESTROY.
bool destroyWindow(HWND window);
bool showWindow(HWND window, int command);
// Has the window paint once (sends WM_PAINT).
bool updateWindow(HWND window);
// Replaces the window's title; text in the program's encoding (as createWindowEx's title). The
// same title again changes nothing and costs no request.
bool setWindowText(HWND window, const char* text);
// The em dash in the program's encoding, for titles ("-" where the code page has none).
const char* emDash();
// As GetKeyState: the high bit set while the key is held. Only VK_SHIFT is asked.
short getKeyState(int virtualKey);

// Takes the next waiting message for any window of the thread (window null) without blocking.
// With PM_REMOVE the message leaves the queue. False when nothing is waiting.
bool peekMessage(Msg* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Posts the character message that a key-down message produces, if any.
bool translateMessage(const Msg* message);
// Calls the window procedure of the message's window and returns its result.
LRESULT dispatchMessage(const Msg* message);
// What a window does with a message its procedure passes on (WM_CLOSE destroys the window).
LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with the exit code; peek returns it once no other message is waiting.
void postQuitMessage(int exitCode);
// As MsgWaitForMultipleObjects with no handles: returns once a message waits for the thread (at
// once when one already does) or after milliseconds.
void waitForMessage(unsigned milliseconds);
// The refresh rate of the display the window is on, in Hz; 0 when it is not known.
int displayRefreshRate(HWND window);

// Lets the window take files dropped on it (WM_DROPFILES), or stops it.
void dragAcceptFiles(HWND window, bool accept);
// As DragQueryFileA: with index 0xFFFFFFFF the number of files dropped; with a null buffer the
// length of file index's path; else copies that path, cut to size - 1 bytes and ended with a zero,
// and returns the bytes copied. 0 for an index past the last file.
UINT dragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// Frees the drop; its handle is not valid afterwards. The receiver of WM_DROPFILES calls it.
void dragFinish(HDROP drop);

} // namespace plat
