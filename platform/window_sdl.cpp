// Windows and messages over SDL2: window classes, one fixed-size OpenGL window, and a Win32-style
// message queue filled from SDL's events without blocking. It delivers what the viewer handles
// and nothing more.
//
// Implemented features:
//  [X] Window classes by name (case-insensitive, as Win32); procedure per class; a class with a
//      live window stays registered
//  [X] Non-resizable OpenGL window at (x, y); outer size width x height when the window manager
//      reports its frame (SDL_GetWindowBordersSize), else a client area of width x height
//  [X] WM_CREATE (-1 refuses the window), WM_DESTROY, WM_PAINT from updateWindow, WM_CLOSE on a
//      close request (also SDL's quit request, which comes from SIGINT or SIGTERM)
//  [X] WM_KEYDOWN / WM_KEYUP with auto-repeat (lParam: repeat count 1, previous state, transition)
//      for Tab, Space, Escape, the main digits and the keypad digits (VK_NUMPAD0 to 9, kept apart),
//      Backspace, the four arrows, Home and End; getKeyState tells whether Shift is held
//  [X] Window title set again (SDL_SetWindowTitle, the text as given, as at creation); on X11
//      _NET_WM_NAME is written here too, which SDL leaves as it was for a title outside ASCII
//      when the C library's locale is not UTF-8 (the program never sets one)
//  [X] Left button down, up and double click (CS_DBLCLKS; the Win32 rule, see translateEvent),
//      moves, wheel with fractions kept; wParam carries MK_LBUTTON only
//  [X] No mouse capture: moves and releases outside the client area are not delivered
//  [X] Quit message returned once nothing else waits; peek never blocks; waitForMessage waits
//      for SDL's next event or its time (SDL_WaitEventTimeout); the display's refresh rate
//  [X] Files dropped on the window (SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPCOMPLETE) as one
//      WM_DROPFILES, for a window that accepts them (dragAcceptFiles); dropped text is ignored
//  [X] No window without a display: SDL's display-less video drivers only when named in SDL_VIDEODRIVER
//  [X] Class cursor IDC_HAND (SDL hand cursor); exclamation icon drawn into a small surface
//  [ ] Character messages: translateMessage posts no WM_CHAR (the viewer handles none)
//  [ ] System keys: a key with Alt held (without Ctrl) gives no message, where Win32 gives
//      WM_SYSKEYDOWN / WM_SYSKEYUP, which the viewer does not handle
//  [ ] Other keys (letters, function keys, modifiers, Return ...) give no message
//  [ ] Right, middle and side buttons give no message (a press still ends a double-click pairing)
//  [ ] WM_PAINT on exposure, peekMessage's window and range filters, CW_USEDEFAULT
//  [ ] Minimise/maximise boxes removed (SDL cannot; a fixed size makes most WMs drop maximise)
//  [ ] Horizontal wheel, mouse capture, child windows, several threads (not needed)
#include "platform/drop_internal.h"
#include "platform/sdl_window_internal.h"
#include "platform/win_constants.h"
#include "platform/window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <strings.h>
#include <vector>

namespace plat {

struct Module {};
struct Icon {
    int id;
};
struct Cursor {
    int id;
    SDL_Cursor* sdl; // made on first use, once SDL is up; kept for the life of the program
};

struct Window {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    std::string className;
    int outerX = 0, outerY = 0, outerWidth = 0, outerHeight = 0;
    bool frameApplied = false; // the WM's frame has been taken off the size (or is never reported)
    bool destroying = false;
    bool acceptsFiles = false; // dragAcceptFiles: drops on it become WM_DROPFILES
};

namespace {

constexpr int kSwHide = 0;
constexpr Uint32 kDoubleClickTime = 500; // ms, Win32's default
constexpr int kDoubleClickWidth = 4;     // SM_CXDOUBLECLK, SM_CYDOUBLECLK
constexpr int kDoubleClickHeight = 4;

struct RegisteredClass {
    std::string name;
    WindowClass windowClass;
};

Module module;
Icon exclamationIcon{IDI_EXCLAMATION};
Cursor handCursor{IDC_HAND, nullptr};

bool sdlReady = false;
std::vector<RegisteredClass> classes;
std::vector<Window*> windows;
std::deque<Msg> queue;
sdl_internal::InputState input;
bool quitPosted = false;
int quitCode = 0;

// Without a display SDL falls back to video drivers whose windows nobody sees (offscreen, dummy and
// its evdev variant); the viewer would draw into them for ever. Those count only when named in
// SDL_VIDEODRIVER.
bool drawsOnADisplay(const char* driver)
{
    if (!driver)
        return false;
    for (const char* displayless : {"offscreen", "dummy", "evdev"}) {
        if (strcasecmp(driver, displayless) != 0)
            continue;
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        return asked && strcasestr(asked, driver) != nullptr;
    }
    return true;
}

bool ensureSdl()
{
    if (sdlReady)
        return true;
    // A button released outside the window is not seen, as without SetCapture on Win32.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Closing the window gives one WM_CLOSE; SDL_QUIT then only comes from signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    if (!drawsOnADisplay(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StopTextInput(); // no input method between the keys and the key messages
    sdlReady = true;
    return true;
}

// The double-click time: SDL's hint when it is set to a number of milliseconds, else Win32's.
Uint32 doubleClickTime()
{
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    if (!hint)
        return kDoubleClickTime;
    char* end = nullptr;
    long ms = std::strtol(hint, &end, 10);
    return end != hint && *end == '\0' && ms > 0 && ms < 60000 ? static_cast<Uint32>(ms) : kDoubleClickTime;
}

RegisteredClass* findClass(const char* name)
{
    if (!name)
        return nullptr;
    for (RegisteredClass& c : classes)
        if (strcasecmp(c.name.c_str(), name) == 0)
            return &c;
    return nullptr;
}

bool isLive(HWND window)
{
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

// A yellow warning triangle with a black exclamation mark, 32 x 32.
SDL_Surface* makeExclamationSurface()
{
    constexpr int size = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    for (int y = 0; y < size; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < size; ++x) {
            double halfWidth = (y - 2) * 14.5 / 27.0;
            bool inside = y >= 2 && y <= 29 && std::fabs(x + 0.5 - 16.0) <= halfWidth;
            bool mark = x >= 14 && x <= 17 && ((y >= 10 && y <= 21) || (y >= 24 && y <= 27));
            Uint8* p = row + 4 * x;
            p[0] = mark ? 0 : 255;
            p[1] = mark ? 0 : 204;
            p[2] = 0;
            p[3] = inside ? 255 : 0;
        }
    }
    return surface;
}

// Takes the WM's frame off the requested outer size once the WM has reported it.
void applyFrame(Window* window)
{
    if (window->frameApplied)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0) {
        window->frameApplied = true; // this video driver never tells: the client area is width x height
        return;
    }
    if (top == 0 && left == 0 && bottom == 0 && right == 0)
        return; // no frame, or X11 before the WM has set it: try again later
    SDL_SetWindowSize(window->sdl, std::max(1, window->outerWidth - left - right),
                      std::max(1, window->outerHeight - top - bottom));
    SDL_SetWindowPosition(window->sdl, window->outerX + left, window->outerY + top); // SDL places the client area
    window->frameApplied = true;
}

bool isShown(const Window* window)
{
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
}

Window* windowOfSdlId(Uint32 id)
{
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    if (!sdl)
        return nullptr;
    for (Window* w : windows)
        if (w->sdl == sdl)
            return w;
    return nullptr;
}

Window* windowForEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return windowOfSdlId(event.key.windowID);
    case SDL_MOUSEMOTION:
        return windowOfSdlId(event.motion.windowID);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return windowOfSdlId(event.button.windowID);
    case SDL_MOUSEWHEEL:
        return windowOfSdlId(event.wheel.windowID);
    case SDL_WINDOWEVENT:
        return windowOfSdlId(event.window.windowID);
    case SDL_QUIT:
        return windows.empty() ? nullptr : windows.front();
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: {
        // A drop SDL cannot place on a window (id 0) is for the only window there is.
        Window* window = event.drop.windowID ? windowOfSdlId(event.drop.windowID) : nullptr;
        if (!window && event.drop.windowID == 0 && windows.size() == 1)
            window = windows.front();
        return window && window->acceptsFiles ? window : nullptr;
    }
    default:
        return nullptr;
    }
}

// A message leaving the queue unread: a drop it carries is freed with it.
void forgetMessage(const Msg& message)
{
    if (message.message == WM_DROPFILES)
        dragFinish(reinterpret_cast<HDROP>(message.wParam));
}

void pumpEvents()
{
    if (!sdlReady)
        return;
    SDL_Event event;
    std::vector<Msg> produced;
    const Uint32 pairingTime = doubleClickTime();
    while (SDL_PollEvent(&event)) {
        Window* window = windowForEvent(event);
        if (!window) {
            if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
                SDL_free(event.drop.file); // a drop on no window that takes one
            continue;
        }
        sdl_internal::EventTarget target;
        target.window = window;
        target.classStyle = window->classStyle;
        target.doubleClickTime = pairingTime;
        SDL_GetWindowPosition(window->sdl, &target.windowX, &target.windowY);
        SDL_GetWindowSize(window->sdl, &target.clientWidth, &target.clientHeight);
        produced.clear();
        sdl_internal::translateEvent(event, target, input, produced);
        queue.insert(queue.end(), produced.begin(), produced.end());
    }
    for (Window* window : windows)
        if (!window->frameApplied && isShown(window))
            applyFrame(window);
}

// Win32 key lParam: repeat count 1, bit 30 key was down before, bit 31 released.
LPARAM keyLParam(bool down, bool repeat)
{
    std::uint32_t value = 1;
    if (!down || repeat)
        value |= 1u << 30;
    if (!down)
        value |= 1u << 31;
    return static_cast<LPARAM>(value);
}

bool insideClient(const sdl_internal::EventTarget& target, int x, int y)
{
    if (target.clientWidth <= 0 || target.clientHeight <= 0)
        return true;
    return x >= 0 && y >= 0 && x < target.clientWidth && y < target.clientHeight;
}

// Win32's pairing of two presses: the same window and button, the second within the double-click
// time of the first and inside the 4 x 4 rectangle centred on it (left and top edges inside, right
// and bottom outside, as PtInRect counts them).
bool pairsWith(const sdl_internal::Press& first, const sdl_internal::Press& second, Uint32 doubleClickTime)
{
    return first.window && first.window == second.window && first.button == second.button &&
           second.time - first.time <= doubleClickTime && second.x >= first.x - kDoubleClickWidth / 2 &&
           second.x < first.x + kDoubleClickWidth / 2 && second.y >= first.y - kDoubleClickHeight / 2 &&
           second.y < first.y + kDoubleClickHeight / 2;
}

} // namespace

namespace sdl_internal {

SDL_Window* sdlWindowOf(HWND window)
{
    return isLive(window) ? window->sdl : nullptr;
}

WPARAM virtualKeyOf(const SDL_Keysym& key)
{
    SDL_Scancode s = key.scancode;
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<WPARAM>('1' + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<WPARAM>(s - SDL_SCANCODE_KP_1);
    switch (s) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    default:
        return 0;
    }
}

void translateEvent(const SDL_Event& event, const EventTarget& target, InputState& state, std::vector<Msg>& out)
{
    if (!target.window)
        return;
    auto post = [&](UINT message, WPARAM wParam, LPARAM lParam) { out.push_back(Msg{target.window, message, wParam, lParam}); };
    const WPARAM buttons = state.leftHeld ? MK_LBUTTON : 0;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        if ((key.mod & KMOD_ALT) && !(key.mod & KMOD_CTRL))
            return; // a system key on Win32
        WPARAM vk = virtualKeyOf(key);
        if (vk == 0)
            return;
        bool down = event.type == SDL_KEYDOWN;
        post(down ? WM_KEYDOWN : WM_KEYUP, vk, keyLParam(down, event.key.repeat != 0));
        return;
    }
    case SDL_MOUSEMOTION:
        state.leftHeld = (event.motion.state & SDL_BUTTON_LMASK) != 0;
        // X grabs the pointer while a button is held, but an uncaptured Win32 window sees no
        // moves outside its client area.
        if (!insideClient(target, event.motion.x, event.motion.y))
            return;
        post(WM_MOUSEMOVE, state.leftHeld ? MK_LBUTTON : 0,
             makeLParam(static_cast<unsigned>(event.motion.x), static_cast<unsigned>(event.motion.y)));
        return;
    case SDL_MOUSEBUTTONDOWN: {
        // SDL's own click count (which pairs presses up to 32 pixels apart) is not used.
        const Press press{target.window, event.button.button, event.button.timestamp, event.button.x, event.button.y};
        const bool doubleClick = (target.classStyle & CS_DBLCLKS) && pairsWith(state.lastPress, press, target.doubleClickTime);
        state.lastPress = doubleClick ? Press{} : press; // a third press starts counting again
        if (press.button != SDL_BUTTON_LEFT)
            return;
        state.leftHeld = true;
        post(doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON,
             makeLParam(static_cast<unsigned>(press.x), static_cast<unsigned>(press.y)));
        return;
    }
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT)
            return;
        state.leftHeld = false;
        if (!insideClient(target, event.button.x, event.button.y))
            return; // a release outside the window is not seen
        post(WM_LBUTTONUP, 0, makeLParam(static_cast<unsigned>(event.button.x), static_cast<unsigned>(event.button.y)));
        return;
    case SDL_MOUSEWHEEL: {
        double notches = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        double total = state.wheelRemainder + notches * WHEEL_DELTA;
        double delta = std::clamp(std::round(total), -32767.0, 32767.0);
        state.wheelRemainder = total - delta;
        if (delta == 0.0)
            return;
        post(WM_MOUSEWHEEL, makeWheelWParam(static_cast<int>(delta), static_cast<unsigned>(buttons)),
             makeLParam(static_cast<unsigned>(event.wheel.mouseX + target.windowX),
                        static_cast<unsigned>(event.wheel.mouseY + target.windowY)));
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            post(WM_CLOSE, 0, 0);
        return;
    case SDL_QUIT:
        post(WM_CLOSE, 0, 0);
        return;
    case SDL_DROPBEGIN:
        state.dropWindow = target.window;
        state.dropped.clear();
        return;
    case SDL_DROPFILE:
        if (state.dropWindow != target.window) { // no SDL_DROPBEGIN came first
            state.dropWindow = target.window;
            state.dropped.clear();
        }
        if (event.drop.file) {
            state.dropped.emplace_back(event.drop.file);
            SDL_free(event.drop.file);
        }
        return;
    case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        return;
    case SDL_DROPCOMPLETE:
        if (state.dropWindow == target.window && !state.dropped.empty())
            post(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(std::move(state.dropped))), 0);
        state.dropWindow = nullptr;
        state.dropped.clear();
        return;
    default:
        return;
    }
}

} // namespace sdl_internal

HINSTANCE getModuleHandle()
{
    return &module;
}

HICON loadIcon(HINSTANCE instance, int id)
{
    return (!instance && id == IDI_EXCLAMATION) ? &exclamationIcon : nullptr;
}

HCURSOR loadCursor(HINSTANCE instance, int id)
{
    return (!instance && id == IDC_HAND) ? &handCursor : nullptr;
}

bool registerClassEx(const WindowClass& windowClass)
{
    if (!windowClass.lpszClassName || !windowClass.lpfnWndProc || findClass(windowClass.lpszClassName))
        return false;
    if (!ensureSdl())
        return false;
    classes.push_back({windowClass.lpszClassName, windowClass});
    classes.back().windowClass.lpszClassName = nullptr; // the name lives in the string
    return true;
}

bool unregisterClass(const char* className, HINSTANCE)
{
    RegisteredClass* found = findClass(className);
    if (!found)
        return false;
    for (const Window* w : windows)
        if (w->className == found->name)
            return false; // Win32 keeps a class while windows of it exist
    classes.erase(classes.begin() + (found - classes.data()));
    return true;
}

HWND createWindowEx(UINT, const char* className, const char* title, UINT style, int x, int y, int width,
                    int height, HWND, void*, HINSTANCE, void*)
{
    RegisteredClass* found = findClass(className);
    if (!found || !ensureSdl())
        return nullptr;
    width = std::max(1, width);
    height = std::max(1, height);
    sdl_internal::prepareGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    if (!sdl)
        return nullptr;

    auto* window = new Window;
    window->sdl = sdl;
    window->proc = found->windowClass.lpfnWndProc;
    window->classStyle = found->windowClass.style;
    window->className = found->name;
    window->outerX = x, window->outerY = y, window->outerWidth = width, window->outerHeight = height;
    windows.push_back(window);
    if (isShown(window)) {
        SDL_PumpEvents(); // lets SDL read the frame extents the WM may have set on mapping
        applyFrame(window);
    }

    if (Cursor* cursor = found->windowClass.hCursor) {
        if (!cursor->sdl)
            cursor->sdl = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        if (cursor->sdl)
            SDL_SetCursor(cursor->sdl);
    }
    if (found->windowClass.hIcon || found->windowClass.hIconSm) {
        if (SDL_Surface* icon = makeExclamationSurface()) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }

    if (window->proc(window, WM_CREATE, 0, 0) == -1) { // the procedure refused the window
        destroyWindow(window);
        return nullptr;
    }
    return window;
}

bool destroyWindow(HWND window)
{
    if (!isLive(window) || window->destroying)
        return false;
    window->destroying = true;
    window->proc(window, WM_DESTROY, 0, 0);
    windows.erase(std::find(windows.begin(), windows.end(), window));
    std::erase_if(queue, [window](const Msg& m) {
        if (m.hwnd != window)
            return false;
        forgetMessage(m);
        return true;
    });
    if (input.lastPress.window == window)
        input.lastPress = {};
    if (input.dropWindow == window)
        input.dropWindow = nullptr, input.dropped.clear();
    SDL_DestroyWindow(window->sdl);
    delete window;
    return true;
}

bool showWindow(HWND window, int command)
{
    if (!isLive(window))
        return false;
    bool wasVisible = isShown(window);
    if (command == kSwHide) {
        SDL_HideWindow(window->sdl);
    } else {
        SDL_ShowWindow(window->sdl);
        SDL_PumpEvents();
        applyFrame(window);
    }
    return wasVisible; // as Win32: whether the window was visible before
}

bool updateWindow(HWND window)
{
    if (!isLive(window))
        return false;
    window->proc(window, WM_PAINT, 0, 0);
    return true;
}

bool peekMessage(Msg* message, HWND, UINT, UINT, UINT removeFlags)
{
    if (!message)
        return false;
    pumpEvents();
    if (!queue.empty()) {
        *message = queue.front();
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
    if (!message || !isLive(message->hwnd))
        return 0;
    return message->hwnd->proc(message->hwnd, message->message, message->wParam, message->lParam);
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
    pumpEvents();
    if (!queue.empty() || quitPosted)
        return;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(milliseconds, 0x7FFFFFFFu)));
}

int displayRefreshRate(HWND window)
{
    SDL_DisplayMode mode{};
    if (!isLive(window) || SDL_GetWindowDisplayMode(window->sdl, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool setWindowText(HWND window, const char* text)
{
    if (!isLive(window))
        return false;
    text = text ? text : "";
    if (std::string(SDL_GetWindowTitle(window->sdl)) == text)
        return true;
    SDL_SetWindowTitle(window->sdl, text);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
        XFlush(display);
    }
    return true;
}

const char* emDash()
{
    return "\xE2\x80\x94"; // SDL takes titles as UTF-8
}

short getKeyState(int virtualKey)
{
    return virtualKey == static_cast<int>(VK_SHIFT) && (SDL_GetModState() & KMOD_SHIFT) ? static_cast<short>(0x8000) : 0;
}

void dragAcceptFiles(HWND window, bool accept)
{
    if (!isLive(window))
        return;
    window->acceptsFiles = accept;
    if (accept)
        SDL_EventState(SDL_DROPFILE, SDL_ENABLE); // has SDL tell the X server its windows take drops
}

} // namespace plat
