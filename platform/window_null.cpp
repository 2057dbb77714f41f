// Windows and messages without a display: windows exist only as records, and input comes from
// the test that puts it into the queue. Lets the frame loop and the window procedure run headless.
//
// Implemented features:
//  [X] Window classes by name; windows that receive WM_CREATE, WM_PAINT, WM_DESTROY
//  [X] Message queue fed by postTestMessage; quit message once the queue is empty
//  [X] Default window procedure: WM_CLOSE destroys the window
//  [ ] Pixels, keyboard layouts, pointer capture (nothing is shown)
#include "platform/window_null.h"
#include "platform/win_constants.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace plat {

namespace {

struct NullWindow {
    WNDPROC proc;
    bool shown;
};

std::map<std::string, WindowClass> classes;
std::map<HWND, std::unique_ptr<NullWindow>> windows;
HWND lastCreated = nullptr;
std::deque<Msg> queue;
bool quitPosted = false;
int quitCode = 0;

NullWindow* find(HWND window)
{
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second.get();
}

} // namespace

void postTestMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.push_back(Msg{window, message, wParam, lParam});
}

void resetNullWindows()
{
    classes.clear();
    windows.clear();
    queue.clear();
    lastCreated = nullptr;
    quitPosted = false;
    quitCode = 0;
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
    if (!windowClass.lpszClassName || classes.count(windowClass.lpszClassName))
        return false;
    classes[windowClass.lpszClassName] = windowClass;
    return true;
}

bool unregisterClass(const char* className, HINSTANCE)
{
    return className && classes.erase(className) > 0;
}

HWND createWindowEx(UINT, const char* className, const char*, UINT style, int, int, int, int, HWND, void*,
                    HINSTANCE, void*)
{
    auto it = className ? classes.find(className) : classes.end();
    if (it == classes.end())
        return nullptr;
    auto record = std::make_unique<NullWindow>(NullWindow{it->second.lpfnWndProc, (style & WS_VISIBLE) != 0});
    HWND window = reinterpret_cast<HWND>(record.get());
    windows[window] = std::move(record);
    lastCreated = window;
    windows[window]->proc(window, WM_CREATE, 0, 0);
    return window;
}

bool destroyWindow(HWND window)
{
    NullWindow* record = find(window);
    if (!record)
        return false;
    record->proc(window, WM_DESTROY, 0, 0);
    windows.erase(window);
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

bool translateMessage(const Msg* message)
{
    if (message->message != WM_KEYDOWN || message->wParam < 0x20 || message->wParam > 0x5A)
        return false;
    queue.push_front(Msg{message->hwnd, WM_CHAR, message->wParam, message->lParam});
    return true;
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

} // namespace plat
