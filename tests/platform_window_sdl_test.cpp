// The SDL window backend's translation of SDL events into Win32 messages, fed SDL_Event structs
// without a display, the quit message of the queue, and no window system when there is no display.
#include "platform/ansi_text.h"
#include "platform/sdl_window_internal.h"
#include "platform/win_constants.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::sdl_internal::EventTarget;
using plat::sdl_internal::InputState;

// Tests drive plat::sdl_internal::translateEvent directly with hand-built SDL_Event values and a
// made-up window handle, then check the Win32-style Msg records it appends. The helpers below fill
// in the target window description and each kind of event, and translate wraps the call so each
// result comes back as its own vector. InputState holds what translation remembers between events,
// such as the previous press for double clicks, the leftover wheel fraction and an open drop.
// Cases that need that memory reuse one state across calls, and the others make a fresh one. The
// last tests call the public queue, text and window-class services instead.
int windowToken; // translation never looks inside the window, so any address stands for one
const plat::HWND kWindow = reinterpret_cast<plat::HWND>(&windowToken);

// The 100, 50 window origin is added to wheel pointer positions: 7, 9 becomes 107, 59 below.
// Client width and height keep EventTarget's defaults, under which no position is dropped; the -5
// move below still gives a message. The default CS_DBLCLKS lets double clicks through unless a
// case passes 0.
EventTarget target(plat::UINT classStyle = plat::CS_DBLCLKS)
{
    EventTarget t;
    t.window = kWindow;
    t.classStyle = classStyle;
    t.windowX = 100;
    t.windowY = 50;
    return t;
}

// The state is taken by reference because it must carry over between calls within one case. A
// default target is built anew for each call.
std::vector<plat::Msg> translate(const SDL_Event& event, InputState& state, const EventTarget& to = target())
{
    std::vector<plat::Msg> out;
    plat::sdl_internal::translateEvent(event, to, state, out);
    return out;
}

// Starting from SDL_Event{} leaves every field not set here at zero. A repeat of 1 marks an
// auto-repeated press.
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

// With clicks always 1, any double click seen below comes from the translation's own time and
// distance rule. The time stamp is what that rule measures.
SDL_Event buttonEvent(Uint32 type, Uint8 button, int x = 10, int y = 20, Uint32 time = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    event.button.timestamp = time;
    return event;
}

// preciseY carries the fraction and y its truncation toward zero, so 0.25 gives a y of 0. mouseX 7
// and mouseY 9 are window-relative, and the screen-position check adds them to the target's
// origin.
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

// The keys the viewer binds, and the keypad digits kept apart from the main ones; others give nothing.
TEST(SdlKeyTranslation, KeyDownGivesTheVirtualKeyOfTheKeysTheViewerUses)
{
    // One key press per case, each translated with a fresh state so no earlier key can affect it.
    struct Case {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        plat::WPARAM vk; // 0: no message
    };
    // Keypad digits give 0x60 plus the digit, and main digits their ASCII code 0x30 plus the
    // digit. Both are chosen by scancode, so the AZERTY key whose symbol is & still gives 0x31.
    // Shift and Ctrl pass, and Ctrl with Alt passes too. Alt alone suppresses the message, and so
    // do letters, Return and modifier keys.
    const Case cases[] = {
        {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, 0x61},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 0x60},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, 0x69},
        {"main 1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, 0x31},
        {"main 2", SDL_SCANCODE_2, SDLK_2, KMOD_NONE, 0x32},
        {"main 0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 0x30},
        {"shift 1 is still the key 1", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, 0x31},
        {"AZERTY's 1 key (& unshifted)", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, 0x31},
        {"ctrl 2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, 0x32},
        {"ctrl alt 1 (AltGr)", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL | KMOD_LALT, 0x31},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0x09},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x1B},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 0x20},
        {"shift tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x09},
        {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0x08},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0x25},
        {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0x26},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0x27},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0x28},
        {"home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0x24},
        {"end", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 0x23},
        {"alt 1 (a system key on Win32)", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, 0},
        {"alt tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RALT, 0},
        {"a letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 0},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0},
    };
    for (const Case& c : cases) {
        InputState state;
        std::vector<plat::Msg> out = translate(keyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod), state);
        if (c.vk == 0) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        // Exactly one message, addressed to the target's window.
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].hwnd, kWindow) << c.what;
        EXPECT_EQ(out[0].message, plat::WM_KEYDOWN) << c.what;
        EXPECT_EQ(out[0].wParam, c.vk) << c.what;
        EXPECT_EQ(static_cast<std::uintptr_t>(out[0].lParam), 1u) << c.what << ": repeat count 1, fresh press";
    }
}

TEST(SdlKeyTranslation, RepeatsAndReleases)
{
    struct Case {
        const char* what;
        SDL_Event event;
        plat::UINT message;
        std::uint32_t lParam;
    };
    // The lParam bits follow Win32's layout: the low 16 bits are the repeat count 1, and bit 30
    // (0x40000000) marks a key that was already down, as on auto-repeat. A release sets bit 31 as
    // well, giving 0xC0000001.
    const Case cases[] = {
        {"auto-repeat", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 1), plat::WM_KEYDOWN, 0x40000001u},
        {"release", keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), plat::WM_KEYUP, 0xC0000001u},
    };
    for (const Case& c : cases) {
        InputState state;
        std::vector<plat::Msg> out = translate(c.event, state);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].message, c.message) << c.what;
        EXPECT_EQ(static_cast<std::uintptr_t>(out[0].lParam), c.lParam) << c.what;
    }
    // A fresh state: the same release as above gives nothing once KMOD_LALT is set.
    InputState state;
    EXPECT_TRUE(translate(keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT), state).empty())
        << "Escape released with Alt held is a system key";
}

TEST(SdlMouseTranslation, MovesPackPositionAndTheLeftButton)
{
    InputState state;
    // Left and right are both held, yet wParam reports only MK_LBUTTON, since the right button has
    // no flag here.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 200;
    move.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    std::vector<plat::Msg> out = translate(move, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, plat::WM_MOUSEMOVE);
    // x is packed in the low word of lParam and y in the high word.
    EXPECT_EQ(plat::loWord(static_cast<std::uintptr_t>(out[0].lParam)), 300u);
    EXPECT_EQ(plat::hiWord(static_cast<std::uintptr_t>(out[0].lParam)), 200u);
    EXPECT_EQ(out[0].wParam, plat::MK_LBUTTON);

    // Left of the window while dragging: x is a signed 16-bit value.
    move.motion.x = -5;
    // With only the right button held, wParam drops to 0. The -5 is stored as 0xFFFB in the low
    // word and read back through the cast to int16_t.
    move.motion.state = SDL_BUTTON_RMASK;
    out = translate(move, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<std::int16_t>(plat::loWord(static_cast<std::uintptr_t>(out[0].lParam))), -5);
    EXPECT_EQ(out[0].wParam, 0u);
}

// The mouse is not captured: with the client size known, moves and releases outside it are not seen.
TEST(SdlMouseTranslation, MovesAndReleasesOutsideTheClientAreaAreDropped)
{
    // For an 800 x 600 client, x runs 0..799 and y 0..599. So 800 and 600 sit one past the edge,
    // as -1 and -3 do on the other side.
    EventTarget sized = target();
    sized.clientWidth = 800;
    sized.clientHeight = 600;
    struct Case {
        int x, y;
        bool seen;
    };
    for (Case c : {Case{0, 0, true}, Case{799, 599, true}, Case{800, 10, false}, Case{10, 600, false},
                   Case{-1, 10, false}, Case{10, -3, false}}) {
        // The move and the release share one state, so the release follows a move to the same
        // point.
        InputState state;
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = c.x;
        move.motion.y = c.y;
        move.motion.state = SDL_BUTTON_LMASK;
        EXPECT_EQ(translate(move, state, sized).size(), c.seen ? 1u : 0u) << "move to " << c.x << "," << c.y;
        std::vector<plat::Msg> up = translate(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y), state, sized);
        EXPECT_EQ(up.size(), c.seen ? 1u : 0u) << "release at " << c.x << "," << c.y;
    }
}

TEST(SdlMouseTranslation, OnlyTheLeftButtonGivesMessages)
{
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 button;
        plat::UINT message; // 0: no message
        plat::WPARAM keys;
    };
    // Right, middle and side buttons give nothing. A left release carries wParam 0 because no
    // reported button is still down.
    const Case cases[] = {
        {"left down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON},
        {"left up", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, plat::WM_LBUTTONUP, 0},
        {"right down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0},
        {"right up", SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 0},
        {"middle down", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0},
        {"side button", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0},
    };
    for (const Case& c : cases) {
        InputState state;
        // Every button event is at 33, 44, so a message's lParam must equal makeLParam(33, 44).
        std::vector<plat::Msg> out = translate(buttonEvent(c.type, c.button, 33, 44), state);
        if (c.message == 0) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].message, c.message) << c.what;
        EXPECT_EQ(out[0].wParam, c.keys) << c.what;
        EXPECT_EQ(out[0].lParam, plat::makeLParam(33, 44)) << c.what;
    }
}

// Win32's rule: a second press of the same button within the double-click time of the first and
// inside the 4 x 4 rectangle centred on it is a double click; a third press starts counting again.
TEST(SdlMouseTranslation, DoubleClicksFollowTheWin32Rule)
{
    // The button defaults to left, so only the case with a right press between has to name one.
    struct PressAt {
        Uint32 time;
        int x, y;
        Uint8 button = SDL_BUTTON_LEFT;
    };
    constexpr plat::UINT down = plat::WM_LBUTTONDOWN, dbl = plat::WM_LBUTTONDBLCLK;
    struct Case {
        const char* what;
        std::vector<PressAt> presses;  // each released where it was pressed
        std::vector<plat::UINT> messages; // what each press gives (0: nothing)
        plat::UINT classStyle = plat::CS_DBLCLKS;
        Uint32 doubleClickTime = 500;
    };
    // The 4 x 4 rectangle spans offsets -2 to +1 from the first press, so 98 and 101 are inside
    // while 97 and 102 are outside. The time limit is inclusive: 500 ms counts at 500 and fails at
    // 501. A press after a double click starts a new pair, and a right press in between breaks the
    // pair. Wrapping stamps subtract unsigned: 0x10 - 0xFFFFFF00 is 0x110, or 272 ms.
    const Case cases[] = {
        {"same place, 300 ms later", {{0, 100, 100}, {300, 100, 100}}, {down, dbl}},
        {"at the double-click time", {{0, 100, 100}, {500, 100, 100}}, {down, dbl}},
        {"1 ms after it", {{0, 100, 100}, {501, 100, 100}}, {down, down}},
        {"third and fourth press", {{0, 50, 50}, {100, 50, 50}, {200, 50, 50}, {300, 50, 50}}, {down, dbl, down, dbl}},
        {"2 pixels up and left: inside", {{0, 100, 100}, {100, 98, 98}}, {down, dbl}},
        {"1 pixel down and right: inside", {{0, 100, 100}, {100, 101, 101}}, {down, dbl}},
        {"2 pixels right: outside", {{0, 100, 100}, {100, 102, 100}}, {down, down}},
        {"2 pixels down: outside", {{0, 100, 100}, {100, 100, 102}}, {down, down}},
        {"3 pixels left: outside", {{0, 100, 100}, {100, 97, 100}}, {down, down}},
        {"a quick re-grab 10 pixels away", {{0, 200, 300}, {150, 210, 300}}, {down, down}},
        {"class without CS_DBLCLKS", {{0, 100, 100}, {100, 100, 100}}, {down, down}, 0},
        {"a right press between", {{0, 100, 100}, {100, 100, 100, SDL_BUTTON_RIGHT}, {200, 100, 100}}, {down, 0, down}},
        {"the platform's shorter time", {{0, 100, 100}, {250, 100, 100}}, {down, down}, plat::CS_DBLCLKS, 200},
        {"the platform's longer time", {{0, 100, 100}, {900, 100, 100}}, {down, dbl}, plat::CS_DBLCLKS, 1000},
        {"time stamps wrapping around", {{0xFFFFFF00u, 100, 100}, {0x10, 100, 100}}, {down, dbl}},
    };
    // Each case builds its own target, so the class style and the double-click time can differ per
    // case.
    for (const Case& c : cases) {
        EventTarget to = target(c.classStyle);
        to.doubleClickTime = c.doubleClickTime;
        InputState state;
        std::vector<plat::UINT> seen;
        for (const PressAt& p : c.presses) {
            std::vector<plat::Msg> out = translate(buttonEvent(SDL_MOUSEBUTTONDOWN, p.button, p.x, p.y, p.time), state, to);
            // A 0 records a press that gave no message, such as the right press.
            seen.push_back(out.empty() ? 0 : out[0].message);
            if (!out.empty()) {
                EXPECT_EQ(out[0].lParam, plat::makeLParam(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y))) << c.what;
            }
            // The release comes 50 ms later at the same spot. Its messages are not checked, but it
            // passes through the same state as the presses.
            translate(buttonEvent(SDL_MOUSEBUTTONUP, p.button, p.x, p.y, p.time + 50), state, to);
        }
        EXPECT_EQ(seen, c.messages) << c.what;
    }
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
    // One notch is 120 units, and a flipped direction negates it. Fractions build up in the state:
    // 0.25 four times is one notch (120), a third six times is two (240). A thousandth is 0.12
    // units, under one, yet a thousand of them still total 120.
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
            for (const plat::Msg& m : translate(wheelEvent(c.preciseY, c.direction), state)) {
                EXPECT_EQ(m.message, plat::WM_MOUSEWHEEL) << c.what;
                // Events that add up to less than one unit give no message instead of a zero
                // delta.
                EXPECT_NE(plat::wheelDelta(m.wParam), 0) << c.what << ": no message for nothing";
                total += plat::wheelDelta(m.wParam);
            }
        }
        EXPECT_EQ(total, c.total) << c.what;
    }

    InputState state;
    std::vector<plat::Msg> out = translate(wheelEvent(1.0f), state);
    ASSERT_EQ(out.size(), 1u);
    // The expected 107, 59 is the origin 100, 50 plus the pointer 7, 9.
    EXPECT_EQ(out[0].lParam, plat::makeLParam(107, 59)) << "screen position: window origin plus pointer";
}

TEST(SdlWindowTranslation, CloseRequests)
{
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 windowEvent;
        plat::UINT message;
    };
    // A quit request also becomes WM_CLOSE on the target's window. Other window events, such as
    // exposure and moves, give nothing.
    const Case cases[] = {
        {"close button", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, plat::WM_CLOSE},
        {"quit request", SDL_QUIT, 0, plat::WM_CLOSE},
        {"exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, 0},
        {"moved", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, 0},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        event.window.event = c.windowEvent;
        InputState state;
        std::vector<plat::Msg> out = translate(event, state);
        if (c.message == 0) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].message, c.message) << c.what;
        EXPECT_EQ(out[0].hwnd, kWindow) << c.what;
    }

    SDL_Event close{};
    close.type = SDL_QUIT;
    InputState state;
    // EventTarget{} has no window, so even a quit request has no window to carry it.
    EXPECT_TRUE(translate(close, state, EventTarget{}).empty()) << "no window, no message";
}

TEST(SdlMessageQueue, QuitComesOnceWithItsExitCode)
{
    plat::Msg msg;
    // The queue starts empty, so a removing peek finds nothing.
    EXPECT_FALSE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    plat::postQuitMessage(3);
    ASSERT_TRUE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_NOREMOVE));
    EXPECT_EQ(msg.message, plat::WM_QUIT);
    ASSERT_TRUE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) << "a peek without removal keeps it";
    EXPECT_EQ(msg.message, plat::WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // The quit message has no window, and dispatching it returns 0.
    EXPECT_EQ(plat::dispatchMessage(&msg), 0);
    // Once removed, the quit message is gone: it comes only once.
    EXPECT_FALSE(plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
}

// Message boxes take UTF-8; names from the folder may hold any byte, control characters included.
TEST(AnsiText, BecomesValidUtf8ThatShowsEveryPrintableCharacter)
{
    struct Case {
        const char* ansi;
        const char* utf8;
    };
    // Bytes 0x80 to 0xFF are read as the code points U+0080 to U+00FF and take two UTF-8 bytes
    // each, so 0xE9 becomes C3 A9. Control bytes such as ESC 0x1B, DEL 0x7F and tab each become a
    // single '?'.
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

// The drop events of one window: a file without SDL_DROPBEGIN opens the drop, SDL_DROPCOMPLETE
// gives one WM_DROPFILES with the files in order (none when nothing was dropped), dropped text is
// not a file, and a drop begun on another window is not mixed into this one's.
TEST(SdlTranslation, ADropBecomesOneDropFilesMessageWhenComplete)
{
    // BeginElsewhere sends SDL_DROPBEGIN to a target naming another window. The file after it goes
    // to this window and still forms this window's drop on its own.
    enum Kind { Begin, File, Text, Complete, BeginElsewhere };
    struct Case {
        const char* what;
        std::vector<std::pair<Kind, const char*>> events;
        std::vector<std::vector<std::string>> drops;
    };
    const Case cases[] = {
        {"begin, two files, complete", {{Begin, ""}, {File, "/a b.m3"}, {File, "/c"}, {Complete, ""}}, {{"/a b.m3", "/c"}}},
        {"a file without begin", {{File, "/x.m3"}, {Complete, ""}}, {{"/x.m3"}}},
        {"text is not a file", {{Begin, ""}, {Text, "words"}, {File, "/y.m3"}, {Complete, ""}}, {{"/y.m3"}}},
        {"nothing dropped", {{Begin, ""}, {Complete, ""}}, {}},
        {"two drops one after the other", {{File, "/1"}, {Complete, ""}, {File, "/2"}, {Complete, ""}}, {{"/1"}, {"/2"}}},
        {"a drop begun on another window", {{BeginElsewhere, ""}, {File, "/z"}, {Complete, ""}}, {{"/z"}}},
    };
    // Like windowToken, only the address of otherToken matters, giving a handle distinct from
    // kWindow.
    int otherToken;
    EventTarget elsewhere = target();
    elsewhere.window = reinterpret_cast<plat::HWND>(&otherToken);
    for (const Case& c : cases) {
        InputState state;
        std::vector<std::vector<std::string>> drops;
        for (const auto& [kind, text] : c.events) {
            SDL_Event event{};
            event.type = kind == Begin || kind == BeginElsewhere ? SDL_DROPBEGIN
                         : kind == File                          ? SDL_DROPFILE
                         : kind == Text                          ? SDL_DROPTEXT
                                                                 : SDL_DROPCOMPLETE;
            // Only file and text events carry a string.
            if (kind == File || kind == Text)
                event.drop.file = SDL_strdup(text); // the translation frees it, as SDL's own
            // Each message is expected to be WM_DROPFILES, with wParam holding the drop handle.
            for (const plat::Msg& message : translate(event, state, kind == BeginElsewhere ? elsewhere : target())) {
                ASSERT_EQ(message.message, plat::WM_DROPFILES) << c.what;
                EXPECT_EQ(message.hwnd, kWindow) << c.what;
                const plat::HDROP drop = reinterpret_cast<plat::HDROP>(message.wParam);
                std::vector<std::string> paths;
                // Index 0xFFFFFFFF asks for the file count. A null buffer asks for a path's length
                // without its terminator, so the string is sized to that and the call is told one
                // more byte, for the terminator.
                for (plat::UINT i = 0; i < plat::dragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0); ++i) {
                    std::string path(plat::dragQueryFile(drop, i, nullptr, 0), '\0');
                    plat::dragQueryFile(drop, i, path.data(), static_cast<plat::UINT>(path.size() + 1));
                    paths.push_back(path);
                }
                // The handle is finished once its paths are read, so each drop's handle is
                // released within the case.
                plat::dragFinish(drop);
                drops.push_back(paths);
            }
        }
        EXPECT_EQ(drops, c.drops) << c.what;
    }
}

// Without a display SDL would pick a video driver whose windows nobody sees, and the viewer would
// draw into it for ever: no window then, unless the test names that driver itself.
TEST(NoDisplay, NoWindowUnlessADisplaylessDriverIsNamed)
{
    if (std::filesystem::exists("/dev/dri"))
        GTEST_SKIP() << "this machine has a GPU device: SDL's kmsdrm driver would open a real screen";
    // A random suffix in the folder's name keeps separate runs from sharing it.
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("vantorel-no-display-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(runtime);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1); // no Wayland socket to find there

    // The class needs only a procedure, an instance and a name, since no window is made from it.
    plat::WindowClass windowClass;
    windowClass.lpfnWndProc = plat::defWindowProc;
    windowClass.hInstance = plat::getModuleHandle();
    windowClass.lpszClassName = "NoDisplay";
    // The window system starts with the first class: with no display there is none.
    EXPECT_FALSE(plat::registerClassEx(windowClass)) << "a window system with no display to show windows on";

    // The same driver asked for by name (as a headless test may; the case does not matter) is taken.
    // (No window is made on it: its GL library would be unloaded with leaks the sanitizer cannot name.)
    ::setenv("SDL_VIDEODRIVER", "Offscreen", 1);
    // Naming the displayless driver lets registration succeed, and on failure SDL's error text
    // explains why.
    EXPECT_TRUE(plat::registerClassEx(windowClass)) << SDL_GetError();
    // SDL reports the driver's name in lower case, whatever case was asked for.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    // The class is unregistered before the variable is cleared, so the next test in this program
    // starts without it.
    plat::unregisterClass("NoDisplay", plat::getModuleHandle());
    ::unsetenv("SDL_VIDEODRIVER");
    // The runtime folder made above is removed along with anything placed in it.
    std::filesystem::remove_all(runtime);
}

} // namespace
