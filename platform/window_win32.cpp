// Windows and messages over Win32 itself: the program's class, window and message records turned
// into the real ones, and a trampoline window procedure that calls the class's procedure with ours.
//
// Implemented features:
//  [X] Window classes by name (RegisterClassExA/UnregisterClassA); the class's procedure is kept
//      here and called through one trampoline WNDPROC, with this layer's window handle
//  [X] Top-level window (CreateWindowExA) with the given style, outer size and position; WM_CREATE
//      and every message sent while it is made reach the class's procedure
//  [X] ShowWindow, UpdateWindow, DestroyWindow; PeekMessageA, TranslateMessage, DispatchMessageA
//      on the real message taken last, so time and pointer fields survive the round trip
//  [X] DefWindowProcA, PostQuitMessage, GetModuleHandleA, system icons and cursors by id
//  [X] Messages of windows not made here (the system's own) are peeked and dispatched unchanged
//  [X] Dropped files: DragAcceptFiles, and the shell's HDROP of WM_DROPFILES read with
//      DragQueryFileA and freed with DragFinish
//  [X] MsgWaitForMultipleObjectsEx for waitForMessage; the refresh rate from GetDeviceCaps(VREFRESH)
//  [X] SetWindowTextA, GetKeyState; the em dash in the ANSI code page (WideCharToMultiByte)
//  [ ] Child windows, menus, window data (cbWndExtra is passed on but not readable), several threads
#include "platform/win32_window_internal.h"
#include "platform/window.h"

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>
#include <shellapi.h>

namespace plat {

struct Window {
    ::HWND native = nullptr;
    WNDPROC proc = nullptr;
};

namespace {

struct RegisteredClass {
    std::string name;
    WNDPROC proc;
};

std::vector<RegisteredClass> classes;
std::vector<Window*> windows;
Window* creating = nullptr; // the window CreateWindowExA is making, until its handle is known
MSG lastPeeked{};           // the real message peekMessage handed out last
Msg lastPeekedOurs{};       // the same message as the program saw it

RegisteredClass* findClass(const char* name)
{
    if (!name)
        return nullptr;
    for (RegisteredClass& c : classes)
        if (::lstrcmpiA(c.name.c_str(), name) == 0)
            return &c;
    return nullptr;
}

bool isLive(HWND window)
{
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

Window* windowOfNative(::HWND native)
{
    if (!native)
        return nullptr;
    for (Window* w : windows)
        if (w->native == native)
            return w;
    return nullptr;
}

::HWND nativeOf(HWND window)
{
    return isLive(window) ? window->native : nullptr;
}

void forget(Window* window)
{
    windows.erase(std::find(windows.begin(), windows.end(), window));
    if (lastPeekedOurs.hwnd == window)
        lastPeekedOurs.hwnd = nullptr, lastPeeked.hwnd = nullptr;
    delete window;
}

// The one procedure of every class registered here: finds our window (during CreateWindowExA it
// is the one being made, whose handle arrives with its first message) and calls its procedure.
LRESULT CALLBACK trampoline(::HWND native, ::UINT message, ::WPARAM wParam, ::LPARAM lParam)
{
    Window* window = windowOfNative(native);
    if (!window && creating && !creating->native) {
        creating->native = native;
        window = creating;
    }
    if (!window)
        return ::DefWindowProcA(native, message, wParam, lParam);
    LRESULT result = window->proc(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        forget(window); // the last message a window gets
    return result;
}

Msg ours(const MSG& real)
{
    return Msg{windowOfNative(real.hwnd), real.message, real.wParam, real.lParam};
}

bool sameMessage(const Msg& a, const Msg& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

// The real message for one of ours: the one peeked last when it is that one, else built from it.
MSG nativeMessage(const Msg& message)
{
    if (sameMessage(message, lastPeekedOurs))
        return lastPeeked;
    MSG real{};
    real.hwnd = nativeOf(message.hwnd);
    real.message = message.message;
    real.wParam = message.wParam;
    real.lParam = message.lParam;
    real.time = ::GetMessageTime();
    DWORD position = ::GetMessagePos();
    real.pt.x = static_cast<short>(LOWORD(position));
    real.pt.y = static_cast<short>(HIWORD(position));
    return real;
}

} // namespace

namespace win32_internal {

void* nativeWindowOf(HWND window)
{
    return nativeOf(window);
}

} // namespace win32_internal

HINSTANCE getModuleHandle()
{
    return reinterpret_cast<HINSTANCE>(::GetModuleHandleA(nullptr));
}

HICON loadIcon(HINSTANCE instance, int id)
{
    return reinterpret_cast<HICON>(::LoadIconA(reinterpret_cast<::HINSTANCE>(instance), MAKEINTRESOURCEA(id)));
}

HCURSOR loadCursor(HINSTANCE instance, int id)
{
    return reinterpret_cast<HCURSOR>(::LoadCursorA(reinterpret_cast<::HINSTANCE>(instance), MAKEINTRESOURCEA(id)));
}

bool registerClassEx(const WindowClass& windowClass)
{
    if (!windowClass.lpszClassName || !windowClass.lpfnWndProc || findClass(windowClass.lpszClassName))
        return false;
    WNDCLASSEXA real{};
    real.cbSize = sizeof real;
    real.style = windowClass.style;
    real.lpfnWndProc = trampoline;
    real.cbClsExtra = windowClass.cbClsExtra;
    real.cbWndExtra = windowClass.cbWndExtra;
    real.hInstance = reinterpret_cast<::HINSTANCE>(windowClass.hInstance);
    real.hIcon = reinterpret_cast<::HICON>(windowClass.hIcon);
    real.hCursor = reinterpret_cast<::HCURSOR>(windowClass.hCursor);
    real.hbrBackground = static_cast<::HBRUSH>(windowClass.hbrBackground);
    real.lpszMenuName = windowClass.lpszMenuName;
    real.lpszClassName = windowClass.lpszClassName;
    real.hIconSm = reinterpret_cast<::HICON>(windowClass.hIconSm);
    if (!::RegisterClassExA(&real))
        return false;
    classes.push_back({windowClass.lpszClassName, windowClass.lpfnWndProc});
    return true;
}

bool unregisterClass(const char* className, HINSTANCE instance)
{
    RegisteredClass* found = findClass(className);
    if (!found || !::UnregisterClassA(className, reinterpret_cast<::HINSTANCE>(instance)))
        return false; // Win32 also refuses while windows of the class exist
    classes.erase(classes.begin() + (found - classes.data()));
    return true;
}

HWND createWindowEx(UINT exStyle, const char* className, const char* title, UINT style, int x, int y, int width,
                    int height, HWND parent, void* menu, HINSTANCE instance, void* param)
{
    RegisteredClass* found = findClass(className);
    if (!found)
        return nullptr;
    auto* window = new Window;
    window->proc = found->proc;
    windows.push_back(window);
    Window* outer = creating; // a window made from inside another's WM_CREATE
    creating = window;
    ::HWND native = ::CreateWindowExA(exStyle, className, title, style, x, y, width, height, nativeOf(parent),
                                      static_cast<::HMENU>(menu), reinterpret_cast<::HINSTANCE>(instance), param);
    creating = outer;
    if (!native) {
        if (isLive(window)) // a refused WM_CREATE has already destroyed it, and WM_NCDESTROY forgot it
            forget(window);
        return nullptr;
    }
    return window;
}

bool destroyWindow(HWND window)
{
    ::HWND native = nativeOf(window);
    return native && ::DestroyWindow(native);
}

bool showWindow(HWND window, int command)
{
    ::HWND native = nativeOf(window);
    return native && ::ShowWindow(native, command);
}

bool updateWindow(HWND window)
{
    ::HWND native = nativeOf(window);
    return native && ::UpdateWindow(native);
}

bool peekMessage(Msg* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message)
        return false;
    ::HWND native = nullptr;
    if (window) {
        native = nativeOf(window);
        if (!native)
            return false;
    }
    MSG real;
    if (!::PeekMessageA(&real, native, filterMin, filterMax, removeFlags))
        return false;
    lastPeeked = real;
    lastPeekedOurs = ours(real);
    *message = lastPeekedOurs;
    return true;
}

bool translateMessage(const Msg* message)
{
    if (!message)
        return false;
    MSG real = nativeMessage(*message);
    return ::TranslateMessage(&real);
}

LRESULT dispatchMessage(const Msg* message)
{
    if (!message)
        return 0;
    MSG real = nativeMessage(*message);
    return ::DispatchMessageA(&real);
}

LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window being made gets its first messages before CreateWindowExA has returned.
    ::HWND native = isLive(window) ? window->native : nullptr;
    if (!native)
        return 0;
    return ::DefWindowProcA(native, message, wParam, lParam);
}

void postQuitMessage(int exitCode)
{
    ::PostQuitMessage(exitCode);
}

void waitForMessage(unsigned milliseconds)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

int displayRefreshRate(HWND window)
{
    ::HWND native = nativeOf(window);
    ::HDC dc = ::GetDC(native);
    if (!dc)
        return 0;
    const int rate = ::GetDeviceCaps(dc, VREFRESH); // 0 or 1: the hardware's default, not known
    ::ReleaseDC(native, dc);
    return rate > 1 ? rate : 0;
}

bool setWindowText(HWND window, const char* text)
{
    ::HWND native = nativeOf(window);
    if (!native)
        return false;
    text = text ? text : "";
    const int length = ::GetWindowTextLengthA(native);
    std::string shown(static_cast<std::size_t>(length) + 1, '\0');
    shown.resize(static_cast<std::size_t>(::GetWindowTextA(native, shown.data(), length + 1)));
    return shown == text || ::SetWindowTextA(native, text);
}

const char* emDash()
{
    // The code page's own spelling, or "-" where it has none (no default character is used).
    static const std::string dash = [] {
        char bytes[8] = {};
        BOOL defaulted = FALSE;
        const int n = ::WideCharToMultiByte(CP_ACP, 0, L"\u2014", 1, bytes, sizeof bytes - 1, nullptr, &defaulted);
        return n > 0 && !defaulted ? std::string(bytes, static_cast<std::size_t>(n)) : std::string("-");
    }();
    return dash.c_str();
}

short getKeyState(int virtualKey)
{
    return ::GetKeyState(virtualKey);
}

void dragAcceptFiles(HWND window, bool accept)
{
    if (::HWND native = nativeOf(window))
        ::DragAcceptFiles(native, accept ? TRUE : FALSE);
}

UINT dragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    return drop ? ::DragQueryFileA(reinterpret_cast<::HDROP>(drop), index, buffer, size) : 0;
}

void dragFinish(HDROP drop)
{
    if (drop)
        ::DragFinish(reinterpret_cast<::HDROP>(drop));
}

} // namespace plat
