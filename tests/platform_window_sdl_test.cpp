// The SDL window backend's translation of SDL events into Win32 messages, fed SDL_Event structs
// without a display, and the quit message of the queue.
#include "platform/ansi_text.h"
#include "platform/sdl_window_internal.h"
#include "platform/win_constants.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using plat::sdl_internal::EventTarget;
using plat::sdl_internal::InputState;
using plat::sdl_internal::QueuedMessage;

int windowToken; // translation never looks inside the window, so any address stands for one
const plat::HWND kWindow = reinterpret_cast<plat::HWND>(&windowToken);

EventTarget target(plat::UINT classStyle = plat::CS_DBLCLKS)
{
    EventTarget t;
    t.window = kWindow;
    t.classStyle = classStyle;
    t.windowX = 100;
    t.windowY = 50;
    return t;
}

std::vector<QueuedMessage> translate(const SDL_Event& event, InputState& state, const EventTarget& to = target())
{
    std::vector<QueuedMessage> out;
    plat::sdl_internal::translateEvent(event, to, state, out);
    return out;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, Uint8 clicks, int x = 10, int y = 20)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event wheelEvent(float preciseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = preciseY;
    event.wheel.y = static_cast<Sint32>(preciseY);
    event.wheel.direction = direction;
    event.wheel.mouseX = 7;
    event.wheel.mouseY = 9;
    return event;
}

TEST(SdlKeyTranslation, KeyDownGivesVirtualKeyAndCharacter)
{
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        plat::WPARAM vk;
        int character; // -1: translateMessage posts none
    };
    const Case cases[] = {
        {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, 0x61, '1'},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 0x60, '0'},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, 0x69, '9'},
        {"main 1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, 0x31, '1'},
        {"main 0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 0x30, '0'},
        {"shift 1", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, 0x31, '!'},
        {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 0x41, 'a'},
        {"shift z", SDL_SCANCODE_Z, SDLK_z, KMOD_RSHIFT, 0x5A, 'Z'},
        {"caps a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, 0x41, 'A'},
        {"caps shift a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_LSHIFT, 0x41, 'a'},
        {"ctrl c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 0x43, 3},
        {"AZERTY a on the Q key", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 0x41, 'a'},
        {"Cyrillic on the A key", SDL_SCANCODE_A, 0x444, KMOD_NONE, 0x41, -1},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0x09, '\t'},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x0D, '\r'},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x1B, 0x1B},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 0x20, ' '},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, 0xBD, '-'},
        {"shift slash", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT, 0xBF, '?'},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0x25, -1},
        {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0x26, -1},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0x27, -1},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0x28, -1},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0x70, -1},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0x7B, -1},
        {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0x2E, -1},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0x10, -1},
        {"right ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0x11, -1},
    };
    for (const Case& c : cases) {
        InputState state;
        std::vector<QueuedMessage> out = translate(keyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod), state);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].msg.hwnd, kWindow) << c.what;
        EXPECT_EQ(out[0].msg.message, plat::WM_KEYDOWN) << c.what;
        EXPECT_EQ(out[0].msg.wParam, c.vk) << c.what;
        EXPECT_EQ(out[0].character, c.character) << c.what;
        EXPECT_EQ(static_cast<std::uintptr_t>(out[0].msg.lParam), 1u) << c.what << ": repeat count 1, fresh press";
    }
}

TEST(SdlKeyTranslation, RepeatsReleasesAndAlt)
{
    struct Case {
        const char* what;
        SDL_Event event;
        plat::UINT message;
        plat::WPARAM vk;
        std::uint32_t lParam;
    };
    const Case cases[] = {
        {"repeat", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w, KMOD_NONE, 1), plat::WM_KEYDOWN, 'W', 0x40000001u},
        {"release", keyEvent(SDL_KEYUP, SDL_SCANCODE_W, SDLK_w), plat::WM_KEYUP, 'W', 0xC0000001u},
        {"alt down", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), plat::WM_SYSKEYDOWN, 0x12,
         0x20000001u},
        {"alt F4", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), plat::WM_SYSKEYDOWN, 0x73, 0x20000001u},
        {"alt up", keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT), plat::WM_SYSKEYUP, 0x12, 0xC0000001u},
        {"ctrl alt a", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LALT | KMOD_LCTRL), plat::WM_KEYDOWN, 'A',
         0x20000001u},
    };
    for (const Case& c : cases) {
        InputState state;
        std::vector<QueuedMessage> out = translate(c.event, state);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].msg.message, c.message) << c.what;
        EXPECT_EQ(out[0].msg.wParam, c.vk) << c.what;
        EXPECT_EQ(static_cast<std::uintptr_t>(out[0].msg.lParam), c.lParam) << c.what;
        if (c.message != plat::WM_KEYDOWN || (c.event.key.keysym.mod & KMOD_ALT)) {
            EXPECT_EQ(out[0].character, -1) << c.what << ": no character";
        }
    }
}

TEST(SdlMouseTranslation, MovesPackPositionAndHeldKeys)
{
    InputState state;
    translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), state);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 200;
    move.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    std::vector<QueuedMessage> out = translate(move, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msg.message, plat::WM_MOUSEMOVE);
    EXPECT_EQ(plat::loWord(static_cast<std::uintptr_t>(out[0].msg.lParam)), 300u);
    EXPECT_EQ(plat::hiWord(static_cast<std::uintptr_t>(out[0].msg.lParam)), 200u);
    EXPECT_EQ(out[0].msg.wParam, plat::MK_LBUTTON | plat::MK_RBUTTON | plat::MK_SHIFT);

    // Left of the window while dragging: x is a signed 16-bit value.
    move.motion.x = -5;
    move.motion.state = 0;
    out = translate(move, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<std::int16_t>(plat::loWord(static_cast<std::uintptr_t>(out[0].msg.lParam))), -5);
    EXPECT_EQ(out[0].msg.wParam, plat::MK_SHIFT);
}

// The mouse is not captured: with the client size known, moves and releases outside it are not seen.
TEST(SdlMouseTranslation, MovesAndReleasesOutsideTheClientAreaAreDropped)
{
    EventTarget sized = target();
    sized.clientWidth = 800;
    sized.clientHeight = 600;
    struct Case {
        int x, y;
        bool seen;
    };
    for (Case c : {Case{0, 0, true}, Case{799, 599, true}, Case{800, 10, false}, Case{10, 600, false},
                   Case{-1, 10, false}, Case{10, -3, false}}) {
        InputState state;
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = c.x;
        move.motion.y = c.y;
        move.motion.state = SDL_BUTTON_LMASK;
        EXPECT_EQ(translate(move, state, sized).size(), c.seen ? 1u : 0u) << "move to " << c.x << "," << c.y;
        std::vector<QueuedMessage> up = translate(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, c.x, c.y), state, sized);
        EXPECT_EQ(up.size(), c.seen ? 1u : 0u) << "release at " << c.x << "," << c.y;
    }
}

TEST(SdlMouseTranslation, ButtonsAndDoubleClicks)
{
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 button;
        Uint8 clicks;
        plat::UINT classStyle;
        plat::UINT message; // 0: no message
    };
    const Case cases[] = {
        {"left down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, plat::CS_DBLCLKS, plat::WM_LBUTTONDOWN},
        {"left double", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, plat::CS_DBLCLKS, plat::WM_LBUTTONDBLCLK},
        {"left double, class without CS_DBLCLKS", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 0, plat::WM_LBUTTONDOWN},
        {"left third click", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, plat::CS_DBLCLKS, plat::WM_LBUTTONDOWN},
        {"left up after a double", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, plat::CS_DBLCLKS, plat::WM_LBUTTONUP},
        {"right down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, plat::CS_DBLCLKS, plat::WM_RBUTTONDOWN},
        {"right double", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, plat::CS_DBLCLKS, plat::WM_RBUTTONDBLCLK},
        {"right up", SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, plat::CS_DBLCLKS, plat::WM_RBUTTONUP},
        {"middle down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, plat::CS_DBLCLKS, plat::WM_MBUTTONDOWN},
        {"middle up", SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, plat::CS_DBLCLKS, plat::WM_MBUTTONUP},
        {"side button", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, plat::CS_DBLCLKS, 0},
    };
    for (const Case& c : cases) {
        InputState state;
        std::vector<QueuedMessage> out = translate(buttonEvent(c.type, c.button, c.clicks, 33, 44), state,
                                                   target(c.classStyle));
        if (c.message == 0) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].msg.message, c.message) << c.what;
        EXPECT_EQ(out[0].msg.lParam, plat::makeLParam(33, 44)) << c.what;
    }
}

TEST(SdlMouseTranslation, ButtonMessagesCarryTheButtonsHeldAfterThem)
{
    InputState state;
    std::vector<QueuedMessage> out = translate(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msg.wParam, plat::MK_LBUTTON);
    out = translate(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msg.wParam, plat::MK_LBUTTON | plat::MK_MBUTTON);
    out = translate(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msg.wParam, plat::MK_MBUTTON);
}

TEST(SdlMouseTranslation, WheelScalesNotchesAndKeepsFractions)
{
    struct Case {
        const char* what;
        float preciseY;
        int events;
        Uint32 direction;
        int total;
    };
    const Case cases[] = {
        {"one notch", 1.0f, 1, SDL_MOUSEWHEEL_NORMAL, 120},
        {"three notches toward the user", -1.0f, 3, SDL_MOUSEWHEEL_NORMAL, -360},
        {"flipped", 1.0f, 1, SDL_MOUSEWHEEL_FLIPPED, -120},
        {"quarter notches", 0.25f, 4, SDL_MOUSEWHEEL_NORMAL, 120},
        {"thirds", 1.0f / 3.0f, 6, SDL_MOUSEWHEEL_NORMAL, 240},
        {"thousandths, each under one unit", 0.001f, 1000, SDL_MOUSEWHEEL_NORMAL, 120},
    };
    for (const Case& c : cases) {
        InputState state;
        int total = 0;
        for (int i = 0; i < c.events; ++i) {
            for (const QueuedMessage& m : translate(wheelEvent(c.preciseY, c.direction), state)) {
                EXPECT_EQ(m.msg.message, plat::WM_MOUSEWHEEL) << c.what;
                EXPECT_NE(plat::wheelDelta(m.msg.wParam), 0) << c.what << ": no message for nothing";
                total += plat::wheelDelta(m.msg.wParam);
            }
        }
        EXPECT_EQ(total, c.total) << c.what;
    }

    InputState state;
    std::vector<QueuedMessage> out = translate(wheelEvent(1.0f), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msg.lParam, plat::makeLParam(107, 59)) << "screen position: window origin plus pointer";
}

TEST(SdlWindowTranslation, CloseRequestsAndExposure)
{
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 windowEvent;
        plat::UINT message;
    };
    const Case cases[] = {
        {"close button", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, plat::WM_CLOSE},
        {"quit request", SDL_QUIT, 0, plat::WM_CLOSE},
        {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, plat::WM_PAINT},
        {"moved", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, 0},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        event.window.event = c.windowEvent;
        InputState state;
        std::vector<QueuedMessage> out = translate(event, state);
        if (c.message == 0) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].msg.message, c.message) << c.what;
        EXPECT_EQ(out[0].msg.hwnd, kWindow) << c.what;
    }

    SDL_Event close{};
    close.type = SDL_QUIT;
    InputState state;
    EXPECT_TRUE(translate(close, state, EventTarget{}).empty()) << "no window, no message";
}

TEST(SdlMessageQueue, QuitComesOnceWithItsExitCode)
{
    plat::Msg msg;
    EXPECT_FALSE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    plat::postQuitMessage(3);
    ASSERT_TRUE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_NOREMOVE));
    EXPECT_EQ(msg.message, plat::WM_QUIT);
    ASSERT_TRUE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) << "a peek without removal keeps it";
    EXPECT_EQ(msg.message, plat::WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(plat::dispatchMessage(&msg), 0);
    EXPECT_FALSE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
}

// Message boxes take UTF-8; names from the folder may hold any byte, control characters included.
TEST(AnsiText, BecomesValidUtf8ThatShowsEveryPrintableCharacter)
{
    struct Case {
        const char* ansi;
        const char* utf8;
    };
    const Case cases[] = {
        {"Content\\Textures\\a_diffuse.dds", "Content\\Textures\\a_diffuse.dds"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80\xFF", "\xC2\x80\xC3\xBF"},
        {"\x1B[31mred\x7F\t", "?[31mred??"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ansiToUtf8(c.ansi), c.utf8) << c.ansi;
}

} // namespace
