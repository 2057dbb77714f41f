// What every window backend does the same way, as Win32 does it; built once per backend (the
// null one headless, the SDL one on a display of its own, the Win32 one under wine): class names
// without regard to case, a class that stays while a window of it lives, a window its procedure
// refuses, closing, the quit message that waits until the queue is empty, keys, and files dropped.
#include "platform/win_constants.h"
#include "platform/window.h"
#include "tests/window_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace plat;

// The class, window and close messages the procedures saw, in order.
std::vector<UINT> seen;

void note(UINT message)
{
    if (message == WM_CREATE || message == WM_CLOSE || message == WM_DESTROY)
        seen.push_back(message);
}

LRESULT acceptingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    note(message);
    return defWindowProc(window, message, wParam, lParam);
}

// Whether a refused window still gets WM_DESTROY is not the same everywhere (wine sends none), so
// only its WM_CREATE is noted.
LRESULT refusingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        note(message);
        return -1;
    }
    return defWindowProc(window, message, wParam, lParam);
}

bool registerNamed(const char* name, WNDPROC proc)
{
    WindowClass windowClass;
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = getModuleHandle();
    windowClass.lpszClassName = name;
    return registerClassEx(windowClass);
}

HWND createOf(const char* className)
{
    return createWindowEx(0, className, "Vantorel test", WS_CAPTION | WS_SYSMENU, 0, 0, 64, 48, nullptr, nullptr,
                          getModuleHandle(), nullptr);
}

TEST(WindowBackend, ClassesAndWindowsAsWin32HasThem)
{
    enum Kind { Register, RegisterRefusing, Unregister, Create, Destroy, CloseByDefault };
    struct Step {
        Kind kind;
        const char* name; // the class (Destroy and CloseByDefault act on the window made last)
        bool result;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        {"a class is found whatever the case of its name",
         {{Register, "Vantorel", true}, {Register, "VANTOREL", false}, {Create, "vantorel", true},
          {Destroy, nullptr, true}, {Unregister, "vANTOREL", true}, {Unregister, "Vantorel", false}},
         {WM_CREATE, WM_DESTROY}},
        {"a class stays while a window of it lives",
         {{Register, "Kept", true}, {Create, "Kept", true}, {Unregister, "Kept", false}, {Destroy, nullptr, true},
          {Destroy, nullptr, false}, {Unregister, "KEPT", true}},
         {WM_CREATE, WM_DESTROY}},
        {"-1 from WM_CREATE refuses the window",
         {{RegisterRefusing, "Refusing", true}, {Create, "Refusing", false}, {Unregister, "Refusing", true}},
         {WM_CREATE}},
        {"closing through the default procedure destroys the window",
         {{Register, "Closing", true}, {Create, "Closing", true}, {CloseByDefault, nullptr, true},
          {Destroy, nullptr, false}, {Unregister, "Closing", true}},
         {WM_CREATE, WM_DESTROY}},
        {"an unknown class",
         {{Create, "Unknown", false}, {Unregister, "Unknown", false}},
         {}},
    };
    for (const Case& c : cases) {
        seen.clear();
        std::vector<std::string> registered;
        HWND last = nullptr;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            bool result = false;
            switch (step.kind) {
            case Register:
            case RegisterRefusing:
                result = registerNamed(step.name, step.kind == Register ? acceptingProc : refusingProc);
                if (result)
                    registered.push_back(step.name);
                break;
            case Unregister:
                result = unregisterClass(step.name, getModuleHandle());
                break;
            case Create:
                last = createOf(step.name);
                result = last != nullptr;
                break;
            case Destroy:
                result = destroyWindow(last);
                break;
            case CloseByDefault:
                defWindowProc(last, WM_CLOSE, 0, 0);
                result = true;
                break;
            }
            EXPECT_EQ(result, step.result) << c.what << ", step " << i + 1;
        }
        EXPECT_EQ(seen, c.messages) << c.what;
        destroyWindow(last); // whatever a failed case left behind
        for (const std::string& name : registered)
            unregisterClass(name.c_str(), getModuleHandle());
    }
}

TEST(WindowBackend, TheQuitMessageWaitsUntilTheQueueIsEmpty)
{
    seen.clear();
    ASSERT_TRUE(registerNamed("Vantorel", acceptingProc));
    HWND window = createOf("Vantorel");
    ASSERT_NE(window, nullptr);
    requestClose(window);
    postQuitMessage(4);

    Msg message;
    ASSERT_TRUE(peekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE) << "the close request comes before the quit posted after it";
    EXPECT_EQ(message.hwnd, window);
    dispatchMessage(&message); // the default procedure destroys the window
    ASSERT_TRUE(peekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    ASSERT_TRUE(peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) << "a peek without removal keeps it";
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 4u);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_FALSE(peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) << "the quit message comes once";
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(unregisterClass("Vantorel", getModuleHandle()));
}

// The key and character messages the procedure saw, in order, with their codes.
std::vector<std::pair<UINT, WPARAM>> keys;

LRESULT keyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR)
        keys.emplace_back(message, wParam);
    return defWindowProc(window, message, wParam, lParam);
}

// A key through the backend's own input path, taken as the viewer's frame loop takes messages
// (peek, translate, dispatch). Which messages reach the procedure, per backend: Win32's
// translateMessage adds the character after the key down; the SDL backend makes none, and the
// null backend posts what the SDL one does, so headless tests see what the viewer gets.
TEST(WindowBackend, AKeyReachesTheProcedureAsTheBackendPostsIt)
{
    struct Case {
        WPARAM key;
        WPARAM character; // what Win32 makes of it
    } cases[] = {{VK_TAB, '\t'}, {'1', '1'}, {'2', '2'}, {VK_SPACE, ' '}, {VK_ESCAPE, 0x1B}};
    //                                    null   SDL    Win32
    const bool characterAfterKeyDown[] = {false, false, true};
    const bool withCharacter = characterAfterKeyDown[static_cast<int>(kBackend)];
    ASSERT_TRUE(registerNamed("Keys", keyProc));
    HWND window = createOf("Keys");
    ASSERT_NE(window, nullptr);
    Msg message;
    while (peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) // what creating the window queued
        dispatchMessage(&message);
    // Takes what the backend queued, a few times over (the SDL backend collects its events as it pumps).
    auto takeMessages = [&](UINT until) {
        for (int round = 0; round < 50 && (keys.empty() || keys.back().first != until); ++round)
            while (peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                translateMessage(&message);
                dispatchMessage(&message);
            }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        keys.clear();
        requestKey(window, c.key, true);
        takeMessages(withCharacter ? WM_CHAR : WM_KEYDOWN);
        requestKey(window, c.key, false);
        takeMessages(WM_KEYUP);
        std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, c.key}};
        if (withCharacter)
            expected.emplace_back(WM_CHAR, c.character);
        expected.emplace_back(WM_KEYUP, c.key);
        EXPECT_EQ(keys, expected);
    }
    EXPECT_TRUE(destroyWindow(window));
    EXPECT_TRUE(unregisterClass("Keys", getModuleHandle()));
}

// The paths of each drop the procedure saw, read as the viewer reads them.
std::vector<std::vector<std::string>> drops;

LRESULT droppingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        const HDROP drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> paths;
        const UINT count = dragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::string path(dragQueryFile(drop, i, nullptr, 0), '\0');
            const UINT copied = dragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
            EXPECT_EQ(copied, path.size());
            paths.push_back(path);
        }
        char cut[8] = "xxxxxxx";
        if (count > 0 && paths[0].size() >= 3) {
            EXPECT_EQ(dragQueryFile(drop, 0, cut, 3), 2u) << "a path cut to a buffer of 3 bytes";
            EXPECT_EQ(std::string(cut), paths[0].substr(0, 2));
        }
        EXPECT_EQ(dragQueryFile(drop, count, cut, sizeof cut), 0u) << "past the last file";
        dragFinish(drop);
        drops.push_back(paths);
    }
    return defWindowProc(window, message, wParam, lParam);
}

TEST(WindowBackend, FilesDroppedOnTheWindowArriveAsOneDropFilesMessage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"/home/user/models/rock.m3"},
        {"C:\\Art\\with space\\a.m3", "relative/b.M3", "/folder"},
    };
    ASSERT_TRUE(registerNamed("Dropping", droppingProc));
    HWND window = createOf("Dropping");
    ASSERT_NE(window, nullptr);
    dragAcceptFiles(window, true);
    drops.clear();
    for (const std::vector<std::string>& paths : cases)
        requestDrop(window, paths);
    Msg message;
    // The SDL backend collects a drop's events over one pump: take what is there a few times.
    for (int round = 0; round < 50 && drops.size() < cases.size(); ++round)
        while (peekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            dispatchMessage(&message);
    EXPECT_EQ(drops, cases);
    EXPECT_TRUE(destroyWindow(window));
    EXPECT_TRUE(unregisterClass("Dropping", getModuleHandle()));
}

} // namespace
