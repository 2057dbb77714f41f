// Windows and messages in the browser: the one window is the page's canvas, and the page's script
// (web/page.js) turns its key, pointer, wheel and drop events into Win32-shaped messages here.
//
// Implemented features:
//  [X] Window classes by name; one window, which receives WM_CREATE, WM_PAINT and WM_DESTROY
//  [X] Message queue fed by the page (vtPageKey, vtPagePointer, vtPageWheel, vtPageDrop); quit
//      message once the queue is empty
//  [X] Keys as virtual-key codes (the page maps Tab, digits, Space, Backspace, the four arrows,
//      Home, End, Shift); getKeyState tells whether Shift was held as of the messages taken;
//      left button, moves, wheel
//  [X] Files dropped or picked: one WM_DROPFILES with paths in the page's memory file system
//  [X] Frames on the browser's schedule (requestAnimationFrame), a download of a written file
//  [X] Window title as the page's title (document.title), set only when it changes
//  [ ] Refresh rate (a page has no query for it; requestAnimationFrame paces the frames), and
//      waitForMessage waits for nothing (the page's thread must not block; it returns at once)
//  [ ] Escape (the page keeps running: a browser tab is closed by the browser), character messages
#include "platform/drop_internal.h"
#include "platform/web_internal.h"
#include "platform/win_constants.h"
#include "platform/window.h"

#include <emscripten.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace plat {

namespace {

struct WebWindow {
    WNDPROC proc = nullptr;
};

WebWindow theWindow;
bool windowExists = false;
std::string className;
WNDPROC classProc = nullptr;
std::deque<Msg> queue;
bool quitPosted = false;
int quitCode = 0;
bool shiftHeld = false;
std::string title;

HWND windowHandle()
{
    return windowExists ? reinterpret_cast<HWND>(&theWindow) : nullptr;
}

void post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (windowExists)
        queue.push_back({windowHandle(), message, wParam, lParam});
}

LPARAM pointLParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

} // namespace

HINSTANCE getModuleHandle()
{
    static Module* const kModule = reinterpret_cast<Module*>(1);
    return kModule;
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
    if (!windowClass.lpszClassName || classProc)
        return false;
    className = windowClass.lpszClassName;
    classProc = windowClass.lpfnWndProc;
    return true;
}

bool unregisterClass(const char* name, HINSTANCE)
{
    if (!classProc || !name || className != name || windowExists)
        return false;
    classProc = nullptr;
    return true;
}

HWND createWindowEx(UINT, const char* name, const char* text, UINT, int, int, int, int, HWND, void*, HINSTANCE, void*)
{
    if (!classProc || !name || className != name || windowExists)
        return nullptr;
    theWindow.proc = classProc;
    windowExists = true;
    setWindowText(windowHandle(), text);
    if (theWindow.proc(windowHandle(), WM_CREATE, 0, 0) == -1) {
        destroyWindow(windowHandle());
        return nullptr;
    }
    return windowHandle();
}

bool destroyWindow(HWND window)
{
    if (!window || window != windowHandle())
        return false;
    theWindow.proc(window, WM_DESTROY, 0, 0);
    windowExists = false;
    return true;
}

bool showWindow(HWND window, int)
{
    return window && window == windowHandle();
}

bool updateWindow(HWND window)
{
    if (!window || window != windowHandle())
        return false;
    theWindow.proc(window, WM_PAINT, 0, 0);
    return true;
}

bool peekMessage(Msg* message, HWND, UINT, UINT, UINT removeFlags)
{
    if (!message)
        return false;
    if (!queue.empty()) {
        *message = queue.front();
        if (removeFlags & PM_REMOVE) {
            queue.pop_front();
            // As GetKeyState: Shift as of the messages taken so far, not as the page is now.
            if (message->wParam == VK_SHIFT && (message->message == WM_KEYDOWN || message->message == WM_KEYUP))
                shiftHeld = message->message == WM_KEYDOWN;
        }
        return true;
    }
    if (quitPosted) {
        *message = {nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0};
        if (removeFlags & PM_REMOVE)
            quitPosted = false;
        return true;
    }
    return false;
}

bool translateMessage(const Msg* message)
{
    return message && message->message == WM_KEYDOWN;
}

LRESULT dispatchMessage(const Msg* message)
{
    if (!message || !message->hwnd || message->hwnd != windowHandle())
        return 0;
    return theWindow.proc(message->hwnd, message->message, message->wParam, message->lParam);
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

void waitForMessage(unsigned) {}

int displayRefreshRate(HWND)
{
    return 0;
}

bool setWindowText(HWND window, const char* text)
{
    if (!window || window != windowHandle())
        return false;
    const std::string wanted = text ? text : "";
    if (wanted != title) {
        title = wanted;
        EM_ASM({ if (typeof document !== "undefined") document.title = UTF8ToString($0); }, title.c_str());
    }
    return true;
}

const char* emDash()
{
    return "\xE2\x80\x94"; // the page's strings are UTF-8
}

short getKeyState(int virtualKey)
{
    return virtualKey == static_cast<int>(VK_SHIFT) && shiftHeld ? static_cast<short>(0x8000) : 0;
}

void dragAcceptFiles(HWND, bool) {}

namespace web {

void runEachFrame(void (*frame)())
{
    emscripten_set_main_loop(frame, 0, 1);
    __builtin_unreachable();
}

void offerDownload(const std::string& path)
{
    EM_ASM({ Module.vtDownload(UTF8ToString($0)); }, path.c_str());
}

void pageMessage(const std::string& title, const std::string& text)
{
    EM_ASM({ Module.vtMessage(UTF8ToString($0), UTF8ToString($1)); }, title.c_str(), text.c_str());
}

void consoleLine(const std::string& text)
{
    EM_ASM({ console.log(UTF8ToString($0)); }, text.c_str());
}

void canvasSize(int& width, int& height, double& pixelRatio)
{
    width = EM_ASM_INT({ return Module.canvas.width; });
    height = EM_ASM_INT({ return Module.canvas.height; });
    pixelRatio = EM_ASM_DOUBLE({ return Module.vtPixelRatio || 1; });
}

bool pageOffersS3tc()
{
    return EM_ASM_INT({ return Module.vtUseS3tc === false ? 0 : 1; }) != 0;
}

} // namespace web

} // namespace plat

using namespace plat;

// The page's events, called from web/page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void vtPageKey(int down, int virtualKey)
{
    post(down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), 0);
}

// message: 0 move, 1 left button down, 2 left button up; x, y in CSS pixels from the canvas's top left.
EMSCRIPTEN_KEEPALIVE void vtPagePointer(int message, int x, int y)
{
    const UINT kinds[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
    if (message >= 0 && message < 3)
        post(kinds[message], message == 1 ? MK_LBUTTON : 0, pointLParam(x, y));
}

// notches: wheel turns, positive away from the user (WHEEL_DELTA each), as WM_MOUSEWHEEL packs them.
EMSCRIPTEN_KEEPALIVE void vtPageWheel(int notches)
{
    const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * WHEEL_DELTA));
    post(WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16, 0);
}

// paths: the dropped files' or folders' paths in the memory file system, one a line.
EMSCRIPTEN_KEEPALIVE void vtPageDrop(const char* paths)
{
    std::vector<std::string> files;
    std::istringstream lines(paths ? paths : "");
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            files.push_back(line);
    post(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(std::move(files))), 0);
}

} // extern "C"
