// Windows and messages over SDL2: window classes, one fixed-size OpenGL window, and a Win32-style
// message queue filled from SDL's events without blocking.
//
// Implemented features:
//  [X] Window classes by name (case-insensitive, as Win32); procedure per class; unregister
//  [X] Non-resizable OpenGL window at (x, y); outer size width x height when the window manager
//      reports its frame (SDL_GetWindowBordersSize), else a client area of width x height
//  [X] WM_CREATE, WM_DESTROY, WM_PAINT from updateWindow (and on expose), WM_CLOSE on a close request
//  [X] Keys with virtual-key codes, repeats, lParam repeat count and previous-state bit
//  [X] Alt held (without Ctrl) gives WM_SYSKEYDOWN/WM_SYSKEYUP, as Win32 does; no WM_SYSCHAR
//  [X] WM_CHAR from translateMessage for printable ASCII, Tab, Return, Escape, Backspace, Ctrl+letter
//  [X] Mouse moves, left/right/middle buttons, double click (CS_DBLCLKS), wheel with fractions kept
//  [X] Quit message returned once nothing else waits; no blocking, no sleeping
//  [X] Class cursor IDC_HAND (SDL hand cursor); exclamation icon drawn into a small surface
//  [ ] Minimise/maximise boxes removed (SDL cannot; a fixed size makes most WMs drop maximise)
//  [ ] X buttons, horizontal wheel, mouse capture, child windows, several threads (not needed)
//  [ ] Shifted symbols follow the US layout; scan-code and extended-key bits of lParam stay 0
#include "platform/sdl_window_internal.h"
#include "platform/win_constants.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>
#include <cmath>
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
    SDL_SystemCursor system;
    SDL_Cursor* sdl; // made on first use, once SDL is up; kept for the life of the program
};

struct Window {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    std::string className;
    bool positioned = false; // false for CW_USEDEFAULT
    int outerX = 0, outerY = 0, outerWidth = 0, outerHeight = 0;
    bool frameApplied = false; // the WM's frame has been taken off the size (or is never reported)
    bool destroying = false;
};

namespace {

constexpr int kUseDefault = INT_MIN; // CW_USEDEFAULT
constexpr int kIdcArrow = 32512;
constexpr int kSwHide = 0;

struct RegisteredClass {
    std::string name;
    WindowClass windowClass;
};

Module module;
Icon exclamationIcon{IDI_EXCLAMATION};
Cursor cursors[] = {{IDC_HAND, SDL_SYSTEM_CURSOR_HAND, nullptr}, {kIdcArrow, SDL_SYSTEM_CURSOR_ARROW, nullptr}};

bool sdlReady = false;
std::vector<RegisteredClass> classes;
std::vector<Window*> windows;
std::deque<sdl_internal::QueuedMessage> queue;
sdl_internal::InputState input;
bool quitPosted = false;
int quitCode = 0;
// The key-down peekMessage handed out last, with the character translateMessage may post for it.
sdl_internal::QueuedMessage lastKeyDown;
bool haveLastKeyDown = false;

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
    SDL_StopTextInput(); // characters come from translateMessage, not from an input method
    sdlReady = true;
    return true;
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
    if (window->positioned)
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
    default:
        return nullptr;
    }
}

// Appends a message; a WM_CLOSE or WM_PAINT already waiting for the window is not repeated.
void enqueue(const sdl_internal::QueuedMessage& message)
{
    UINT id = message.msg.message;
    if (id == WM_CLOSE || id == WM_PAINT) {
        for (const auto& waiting : queue)
            if (waiting.msg.hwnd == message.msg.hwnd && waiting.msg.message == id)
                return;
    }
    queue.push_back(message);
}

void pumpEvents()
{
    if (!sdlReady)
        return;
    SDL_Event event;
    std::vector<sdl_internal::QueuedMessage> produced;
    while (SDL_PollEvent(&event)) {
        Window* window = windowForEvent(event);
        if (!window)
            continue;
        sdl_internal::EventTarget target;
        target.window = window;
        target.classStyle = window->classStyle;
        SDL_GetWindowPosition(window->sdl, &target.windowX, &target.windowY);
        SDL_GetWindowSize(window->sdl, &target.clientWidth, &target.clientHeight);
        produced.clear();
        sdl_internal::translateEvent(event, target, input, produced);
        for (const auto& message : produced)
            enqueue(message);
    }
    for (Window* window : windows)
        if (!window->frameApplied && isShown(window))
            applyFrame(window);
}

bool matches(const Msg& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool sameMessage(const Msg& a, const Msg& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

// Win32 key lParam: repeat count 1, bit 29 Alt held, bit 30 key was down before, bit 31 released.
LPARAM keyLParam(bool down, bool repeat, bool altHeld)
{
    std::uint32_t value = 1;
    if (altHeld)
        value |= 1u << 29;
    if (!down || repeat)
        value |= 1u << 30;
    if (!down)
        value |= 1u << 31;
    return static_cast<LPARAM>(value);
}

WPARAM mouseKeys(Uint32 buttons, SDL_Keymod mods)
{
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        keys |= MK_MBUTTON;
    if (mods & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

struct ScancodeKey {
    SDL_Scancode scancode;
    WPARAM vk;
};

// Keys outside the contiguous runs (letters, digits, F-keys, keypad digits).
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, 0xBD},        // VK_OEM_MINUS
    {SDL_SCANCODE_EQUALS, 0xBB},       // VK_OEM_PLUS
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},  // VK_OEM_4
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, // VK_OEM_6
    {SDL_SCANCODE_BACKSLASH, 0xDC},    // VK_OEM_5
    {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0xBA},    // VK_OEM_1
    {SDL_SCANCODE_APOSTROPHE, 0xDE},   // VK_OEM_7
    {SDL_SCANCODE_GRAVE, 0xC0},        // VK_OEM_3
    {SDL_SCANCODE_COMMA, 0xBC},        // VK_OEM_COMMA
    {SDL_SCANCODE_PERIOD, 0xBE},       // VK_OEM_PERIOD
    {SDL_SCANCODE_SLASH, 0xBF},        // VK_OEM_2
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2}, // VK_OEM_102
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
};

// The US layout's shifted characters of the keys that carry two symbols.
constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";

} // namespace

namespace sdl_internal {

SDL_Window* sdlWindowOf(HWND window)
{
    return isLive(window) ? window->sdl : nullptr;
}

WPARAM virtualKeyOf(const SDL_Keysym& key)
{
    if (key.sym >= 'a' && key.sym <= 'z')
        return static_cast<WPARAM>('A' + (key.sym - 'a'));
    SDL_Scancode s = key.scancode;
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<WPARAM>('A' + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<WPARAM>('1' + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<WPARAM>(s - SDL_SCANCODE_KP_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return VK_F1 + static_cast<WPARAM>(s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + static_cast<WPARAM>(s - SDL_SCANCODE_F13);
    for (const ScancodeKey& entry : kScancodeKeys)
        if (entry.scancode == s)
            return entry.vk;
    return 0;
}

int characterOf(const SDL_Keysym& key)
{
    if (key.mod & KMOD_ALT)
        return -1; // Win32 gives WM_SYSCHAR here, which this layer does not send
    switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return '\r';
    case SDL_SCANCODE_ESCAPE:
        return 0x1B;
    case SDL_SCANCODE_BACKSPACE:
        return '\b';
    case SDL_SCANCODE_TAB:
        return '\t';
    case SDL_SCANCODE_SPACE:
        return ' ';
    case SDL_SCANCODE_KP_0:
        return '0';
    case SDL_SCANCODE_KP_PERIOD:
        return '.';
    case SDL_SCANCODE_KP_DIVIDE:
        return '/';
    case SDL_SCANCODE_KP_MULTIPLY:
        return '*';
    case SDL_SCANCODE_KP_MINUS:
        return '-';
    case SDL_SCANCODE_KP_PLUS:
        return '+';
    default:
        break;
    }
    if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
        return '1' + (key.scancode - SDL_SCANCODE_KP_1);
    bool shift = (key.mod & KMOD_SHIFT) != 0;
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (key.sym >= 'a' && key.sym <= 'z') {
        if (ctrl)
            return key.sym & 0x1F; // Ctrl+A is 1, as on Win32
        bool upper = shift != ((key.mod & KMOD_CAPS) != 0);
        return upper ? key.sym - 'a' + 'A' : key.sym;
    }
    if (ctrl || key.sym < 0x21 || key.sym > 0x7E)
        return -1;
    if (shift) {
        for (int i = 0; kUnshifted[i]; ++i)
            if (kUnshifted[i] == key.sym)
                return kShifted[i];
    }
    return key.sym;
}

bool insideClient(const EventTarget& target, int x, int y)
{
    if (target.clientWidth <= 0 || target.clientHeight <= 0)
        return true;
    return x >= 0 && y >= 0 && x < target.clientWidth && y < target.clientHeight;
}

void translateEvent(const SDL_Event& event, const EventTarget& target, InputState& state,
                    std::vector<QueuedMessage>& out)
{
    if (!target.window)
        return;
    auto post = [&](UINT message, WPARAM wParam, LPARAM lParam, int character = -1) {
        out.push_back({Msg{target.window, message, wParam, lParam}, character});
    };
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        state.keyMods = static_cast<SDL_Keymod>(key.mod);
        WPARAM vk = virtualKeyOf(key);
        if (vk == 0)
            return;
        bool down = event.type == SDL_KEYDOWN;
        bool isAlt = vk == VK_MENU;
        bool altHeld = (key.mod & KMOD_ALT) != 0 || (isAlt && down);
        bool system = isAlt || (altHeld && !(key.mod & KMOD_CTRL));
        UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        post(message, vk, keyLParam(down, event.key.repeat != 0, altHeld),
             down && !system ? characterOf(key) : -1);
        return;
    }
    case SDL_MOUSEMOTION:
        state.buttonsHeld = event.motion.state;
        // X grabs the pointer while a button is held, but an uncaptured Win32 window sees no
        // moves outside its client area.
        if (!insideClient(target, event.motion.x, event.motion.y))
            return;
        post(WM_MOUSEMOVE, mouseKeys(state.buttonsHeld, state.keyMods),
             makeLParam(static_cast<unsigned>(event.motion.x), static_cast<unsigned>(event.motion.y)));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        Uint8 button = event.button.button;
        if (down)
            state.buttonsHeld |= SDL_BUTTON(button);
        else
            state.buttonsHeld &= ~SDL_BUTTON(button);
        UINT downMessage = 0, upMessage = 0, doubleMessage = 0;
        if (button == SDL_BUTTON_LEFT) {
            downMessage = WM_LBUTTONDOWN, upMessage = WM_LBUTTONUP, doubleMessage = WM_LBUTTONDBLCLK;
        } else if (button == SDL_BUTTON_RIGHT) {
            downMessage = WM_RBUTTONDOWN, upMessage = WM_RBUTTONUP, doubleMessage = WM_RBUTTONDBLCLK;
        } else if (button == SDL_BUTTON_MIDDLE) {
            downMessage = WM_MBUTTONDOWN, upMessage = WM_MBUTTONUP, doubleMessage = WM_MBUTTONDBLCLK;
        } else {
            return;
        }
        // Win32 pairs clicks: the second, fourth, ... of a quick run are double clicks.
        bool doubleClick = down && event.button.clicks >= 2 && event.button.clicks % 2 == 0 &&
                           (target.classStyle & CS_DBLCLKS);
        UINT message = !down ? upMessage : (doubleClick ? doubleMessage : downMessage);
        if (!down && !insideClient(target, event.button.x, event.button.y))
            return; // a release outside the window is not seen
        post(message, mouseKeys(state.buttonsHeld, state.keyMods),
             makeLParam(static_cast<unsigned>(event.button.x), static_cast<unsigned>(event.button.y)));
        return;
    }
    case SDL_MOUSEWHEEL: {
        double notches = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        double total = state.wheelRemainder + notches * WHEEL_DELTA;
        double delta = std::clamp(std::round(total), -32767.0, 32767.0);
        state.wheelRemainder = total - delta;
        if (delta == 0.0)
            return;
        post(WM_MOUSEWHEEL, makeWheelWParam(static_cast<int>(delta), mouseKeys(state.buttonsHeld, state.keyMods)),
             makeLParam(static_cast<unsigned>(event.wheel.mouseX + target.windowX),
                        static_cast<unsigned>(event.wheel.mouseY + target.windowY)));
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            post(WM_CLOSE, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            post(WM_PAINT, 0, 0);
        return;
    case SDL_QUIT:
        post(WM_CLOSE, 0, 0);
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
    if (instance)
        return nullptr;
    for (Cursor& cursor : cursors)
        if (cursor.id == id)
            return &cursor;
    return nullptr;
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
        if (strcasecmp(w->className.c_str(), found->name.c_str()) == 0)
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
    bool positioned = x != kUseDefault && y != kUseDefault;
    sdl_internal::prepareGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", positioned ? x : SDL_WINDOWPOS_UNDEFINED,
                                       positioned ? y : SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!sdl)
        return nullptr;

    auto* window = new Window;
    window->sdl = sdl;
    window->proc = found->windowClass.lpfnWndProc;
    window->classStyle = found->windowClass.style;
    window->className = found->name;
    window->positioned = positioned;
    window->outerX = x, window->outerY = y, window->outerWidth = width, window->outerHeight = height;
    windows.push_back(window);
    if (isShown(window)) {
        SDL_PumpEvents(); // lets SDL read the frame extents the WM may have set on mapping
        applyFrame(window);
    }

    if (Cursor* cursor = found->windowClass.hCursor) {
        if (!cursor->sdl)
            cursor->sdl = SDL_CreateSystemCursor(cursor->system);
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
    std::erase_if(queue, [window](const sdl_internal::QueuedMessage& m) { return m.msg.hwnd == window; });
    if (lastKeyDown.msg.hwnd == window)
        haveLastKeyDown = false;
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

bool peekMessage(Msg* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message)
        return false;
    pumpEvents();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(it->msg, window, filterMin, filterMax))
            continue;
        *message = it->msg;
        if (it->msg.message == WM_KEYDOWN) {
            lastKeyDown = *it;
            haveLastKeyDown = true;
        }
        if (removeFlags & PM_REMOVE)
            queue.erase(it);
        return true;
    }
    bool quitInRange = (filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax);
    if (quitPosted && quitInRange) {
        *message = Msg{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0};
        if (removeFlags & PM_REMOVE)
            quitPosted = false;
        return true;
    }
    return false;
}

bool translateMessage(const Msg* message)
{
    if (!message || message->message != WM_KEYDOWN || !haveLastKeyDown || !sameMessage(lastKeyDown.msg, *message))
        return false;
    haveLastKeyDown = false; // one character per key-down
    if (lastKeyDown.character < 0)
        return false;
    // Posted messages come before input on Win32, so the character precedes any later key-up.
    queue.push_front({Msg{message->hwnd, WM_CHAR, static_cast<WPARAM>(lastKeyDown.character), message->lParam}, -1});
    return true;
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

} // namespace plat
