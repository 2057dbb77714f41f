// Windows and messages without a display: each window is an offscreen surface of the GL backend
// (gl_osmesa.cpp), and input comes from the test that puts it into the queue. Lets the frame loop,
// the window procedure and the scene run headless.
//
// Implemented features:
//  [X] Window classes by name without regard to case; a class with a live window stays registered
//  [X] Windows that receive WM_CREATE (-1 refuses the window, which then gets WM_DESTROY), WM_PAINT,
//      WM_DESTROY; each is an offscreen surface of its outer size, so getDC and contexts work on it
//  [X] Message queue fed by postTestMessage; quit message once the queue is empty
//  [ ] Character messages: translateMessage posts no WM_CHAR, as the SDL backend (the viewer handles none)
//  [X] Default window procedure: WM_CLOSE destroys the window
//  [X] Drops fed by postTestDrop as WM_DROPFILES, whether or not the window accepts them
//  [X] Messages the test times (postTestMessageAfter) join the queue when due, counted from the
//      first look at the queue after they were posted (a frame loop's start); waitForMessage
//      sleeps until one is, or for its time; no known refresh rate
//  [X] Titles kept for the test (nullWindowText); Shift held as the test sets it (setTestShiftHeld)
//  [ ] A frame (the client area is the whole outer size), keyboard layouts, pointer capture
#include "platform/window_null.h"
#include "platform/drop_internal.h"
#include "platform/offscreen.h"
#include "platform/win_constants.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

namespace plat {

namespace {

struct NullWindow {
    WNDPROC proc;
    std::string className;
    bool shown;
    std::string title;
};

bool shiftHeld = false;

struct RegisteredClass {
    std::string name;
    WNDPROC proc;
};

std::vector<RegisteredClass> classes;
std::map<HWND, NullWindow> windows;
HWND lastCreated = nullptr;
std::deque<Msg> queue;
bool quitPosted = false;
int quitCode = 0;

struct TimedMessage {
    std::chrono::milliseconds delay;
    std::chrono::steady_clock::time_point due; // set when the queue is first looked at
    bool counting;
    Msg message;
};
std::vector<TimedMessage> timed; // in the order posted

// Moves the timed messages that are due into the queue, in the order they were posted.
void takeDueMessages()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = timed.begin(); it != timed.end();) {
        if (!it->counting) {
            it->due = now + it->delay;
            it->counting = true;
        }
        if (it->due <= now) {
            queue.push_back(it->message);
            it = timed.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<RegisteredClass>::iterator findClass(const char* name)
{
    return std::find_if(classes.begin(), classes.end(),
                        [name](const RegisteredClass& c) { return name && strcasecmp(c.name.c_str(), name) == 0; });
}

NullWindow* find(HWND window)
{
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

} // namespace

void postTestMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.push_back(Msg{window, message, wParam, lParam});
}

void postTestMessageAfter(unsigned milliseconds, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    timed.push_back({std::chrono::milliseconds(milliseconds), {}, false, Msg{window, message, wParam, lParam}});
}

void postTestDrop(HWND window, const std::vector<std::string>& paths)
{
    queue.push_back(Msg{window, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(paths)), 0});
}

void dragAcceptFiles(HWND, bool)
{
}

namespace {

// A message leaving the queue unread: a drop it carries is freed with it.
void forgetMessage(const Msg& message)
{
    if (message.message == WM_DROPFILES)
        dragFinish(reinterpret_cast<HDROP>(message.wParam));
}

} // namespace

void resetNullWindows()
{
    for (auto& [window, record] : windows)
        destroyOffscreenWindow(window);
    windows.clear();
    classes.clear();
    for (const Msg& message : queue)
        forgetMessage(message);
    queue.clear();
    timed.clear();
    lastCreated = nullptr;
    quitPosted = false;
    quitCode = 0;
    shiftHeld = false;
}

HINSTANCE getModuleHandle()
{
    static int module;
    return reinterpret_cast<HINSTANCE>(&module);
}

HICON loadIcon(HINSTANCE, int id)
{
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(id));
}

HCURSOR loadCursor(HINSTANCE, int id)
{
    return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
}

bool registerClassEx(const WindowClass& windowClass)
{
    if (!windowClass.lpszClassName || !windowClass.lpfnWndProc || findClass(windowClass.lpszClassName) != classes.end())
        return false;
    classes.push_back({windowClass.lpszClassName, windowClass.lpfnWndProc});
    return true;
}

bool unregisterClass(const char* className, HINSTANCE)
{
    auto found = findClass(className);
    if (found == classes.end())
        return false;
    for (const auto& [window, record] : windows)
        if (record.className == found->name)
            return false; // Win32 keeps a class while windows of it exist
    classes.erase(found);
    return true;
}

HWND createWindowEx(UINT, const char* className, const char* title, UINT style, int, int, int width, int height, HWND,
                    void*, HINSTANCE, void*)
{
    auto found = findClass(className);
    if (found == classes.end())
        return nullptr;
    HWND window = createOffscreenWindow(width, height);
    if (!window)
        return nullptr;
    windows[window] = NullWindow{found->proc, found->name, (style & WS_VISIBLE) != 0, title ? title : ""};
    lastCreated = window;
    if (windows[window].proc(window, WM_CREATE, 0, 0) == -1) { // the procedure refused the window
        destroyWindow(window);
        return nullptr;
    }
    return window;
}

bool destroyWindow(HWND window)
{
    NullWindow* record = find(window);
    if (!record)
        return false;
    record->proc(window, WM_DESTROY, 0, 0);
    windows.erase(window);
    // Its waiting messages go with it, as on Win32; a later surface may get the same address.
    std::erase_if(queue, [window](const Msg& m) {
        if (m.hwnd != window)
            return false;
        forgetMessage(m);
        return true;
    });
    destroyOffscreenWindow(window);
    if (lastCreated == window)
        lastCreated = nullptr;
    return true;
}

bool showWindow(HWND window, int)
{
    NullWindow* record = find(window);
    if (!record)
        return false;
    const bool wasShown = record->shown;
    record->shown = true;
    return wasShown;
}

bool updateWindow(HWND window)
{
    NullWindow* record = find(window);
    if (!record)
        return false;
    record->proc(window, WM_PAINT, 0, 0);
    return true;
}

bool peekMessage(Msg* message, HWND, UINT, UINT, UINT removeFlags)
{
    takeDueMessages();
    if (!queue.empty()) {
        *message = queue.front();
        if (!message->hwnd)
            message->hwnd = lastCreated;
        if (removeFlags & PM_REMOVE)
            queue.pop_front();
        return true;
    }
    if (quitPosted) {
        *message = Msg{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0};
        if (removeFlags & PM_REMOVE)
            quitPosted = false;
        return true;
    }
    return false;
}

bool translateMessage(const Msg*)
{
    return false;
}

LRESULT dispatchMessage(const Msg* message)
{
    NullWindow* record = find(message->hwnd);
    return record ? record->proc(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}

LRESULT defWindowProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        destroyWindow(window);
    return 0;
}

void postQuitMessage(int exitCode)
{
    quitPosted = true;
    quitCode = exitCode;
}

void waitForMessage(unsigned milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    takeDueMessages();
    if (!queue.empty() || quitPosted)
        return;
    for (const TimedMessage& message : timed)
        until = std::min(until, message.due);
    std::this_thread::sleep_until(until);
}

int displayRefreshRate(HWND)
{
    return 0;
}

bool setWindowText(HWND window, const char* text)
{
    NullWindow* record = find(window);
    if (!record)
        return false;
    record->title = text ? text : "";
    return true;
}

const char* emDash()
{
    return "\xE2\x80\x94";
}

short getKeyState(int virtualKey)
{
    return virtualKey == static_cast<int>(VK_SHIFT) && shiftHeld ? static_cast<short>(0x8000) : 0;
}

std::string nullWindowText(HWND window)
{
    const NullWindow* record = find(window ? window : lastCreated);
    return record ? record->title : std::string();
}

void setTestShiftHeld(bool held)
{
    shiftHeld = held;
}

} // namespace plat
