// The Linux message box on a real display (Xvfb), beside an SDL window with a GL context as in the
// viewer (whose GL driver runs threads of its own): the box's titles, every way it ends, a box that
// another client destroys or disconnects, 500 boxes in a row, the warning icon where one is asked for. A second connection, on a thread
// of its own, plays the user: it sees each box appear, reads it and ends it.
#include "platform/ansi_text.h"
#include "platform/message_box.h"

// gtest first: Xlib's macros (None, Bool, Success) would break its declarations.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Ending { Return, KeypadEnter, Escape, Click, CloseBox, Destroyed, Disconnected };

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::Return: return "Return";
    case Ending::KeypadEnter: return "keypad Enter";
    case Ending::Escape: return "Escape";
    case Ending::Click: return "a click on OK";
    case Ending::CloseBox: return "the close box";
    case Ending::Destroyed: return "its window destroyed";
    case Ending::Disconnected: return "its connection killed";
    }
    return "?";
}

// What the user saw of one box.
struct Seen {
    std::string wmName;    // WM_NAME, Latin-1
    std::string netWmName; // _NET_WM_NAME, UTF-8
    int width = 0;
    int height = 0;
    bool buttonFound = true; // false when no button was drawn
    int textLines = 0;       // bands of rows holding text above the button
    int warningPixels = 0;   // pixels of the warning icon's yellow
};

std::string stringProperty(Display* display, ::Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (actualType == type && format == 8)
            value.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return value;
}

// The user: ends the boxes in the order of the plan, one at a time, recording what each showed.
class User {
public:
    explicit User(std::vector<Ending> plan) : plan_(std::move(plan))
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~User()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (display_)
            XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    // Top-level windows with this WM_NAME now on the screen.
    int windowsNamed(const std::string& name)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return -1;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        int named = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i)
                named += stringProperty(display, children[i], XA_WM_NAME, XA_STRING) == name ? 1 : 0;
            XFree(children);
        }
        XCloseDisplay(display);
        return named;
    }

private:
    // Each box is recorded before it is ended, so the record is there when messageBox returns.
    void run()
    {
        for (Ending ending : plan_) {
            const ::Window box = nextBox();
            if (!box)
                return;
            Seen seen;
            seen.wmName = stringProperty(display_, box, XA_WM_NAME, XA_STRING);
            seen.netWmName = stringProperty(display_, box, XInternAtom(display_, "_NET_WM_NAME", False),
                                            XInternAtom(display_, "UTF8_STRING", False));
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, box, &attributes)) {
                seen.width = attributes.width;
                seen.height = attributes.height;
            }
            // Once the button is drawn, so is everything else.
            int x = 0, y = 0, buttonTop = 0;
            seen.buttonFound = findButton(box, attributes, x, y, buttonTop);
            if (seen.buttonFound) {
                seen.warningPixels = pixelsOfColour(box, attributes, 255, 204, 0);
                seen.textLines = bandsOfColour(box, attributes, buttonTop, 209, 207, 205);
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(seen);
            }
            end(box, ending, seen.buttonFound, x, y);
            if (!waitForDestroy(box))
                return;
        }
    }

    // The next event, or false once the test has stopped waiting (a box that never came).
    bool nextEvent(XEvent& event)
    {
        while (XPending(display_) == 0) {
            if (stop_)
                return false;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, 100);
        }
        XNextEvent(display_, &event);
        return true;
    }

    // The next window mapped on the root with a WM_NAME, other than the test's own SDL window.
    ::Window nextBox()
    {
        for (;;) {
            XEvent event;
            if (!nextEvent(event))
                return 0;
            if (event.type != MapNotify)
                continue;
            const std::string name = stringProperty(display_, event.xmap.window, XA_WM_NAME, XA_STRING);
            if (name != "Vantorel")
                return event.xmap.window;
        }
    }

    bool waitForDestroy(::Window box)
    {
        for (;;) {
            XEvent event;
            if (!nextEvent(event))
                return false;
            if (event.type == DestroyNotify && event.xdestroywindow.window == box)
                return true;
        }
    }

    void sendKey(::Window box, KeySym key)
    {
        XEvent event{};
        event.xkey.display = display_;
        event.xkey.window = box;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display_, key);
        event.type = KeyPress;
        XSendEvent(display_, box, True, KeyPressMask, &event);
        event.type = KeyRelease;
        XSendEvent(display_, box, True, KeyReleaseMask, &event);
        XFlush(display_);
    }

    // The middle of the OK button: the run of the button's colour down the box's middle column,
    // once the box has drawn it. False when no button appears.
    bool findButton(::Window box, const XWindowAttributes& attributes, int& x, int& y, int& top)
    {
        XColor colour{};
        colour.red = 105 * 257;
        colour.green = 102 * 257;
        colour.blue = 99 * 257;
        if (!XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &colour))
            return false;
        x = attributes.width / 2;
        for (int attempt = 0; attempt < 500; ++attempt) {
            XImage* image = XGetImage(display_, box, x, 0, 1, static_cast<unsigned>(attributes.height), AllPlanes,
                                      ZPixmap);
            int first = -1, last = -1;
            if (image) {
                for (int row = 0; row < attributes.height; ++row)
                    if (XGetPixel(image, 0, row) == colour.pixel) {
                        if (first < 0)
                            first = row;
                        last = row;
                    }
                XDestroyImage(image);
            }
            if (first >= 0) {
                y = (first + last) / 2;
                top = first;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int pixelsOfColour(::Window box, const XWindowAttributes& attributes, unsigned short r, unsigned short g,
                       unsigned short b)
    {
        XColor colour{};
        colour.red = static_cast<unsigned short>(r * 257);
        colour.green = static_cast<unsigned short>(g * 257);
        colour.blue = static_cast<unsigned short>(b * 257);
        if (!XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &colour))
            return -1;
        XImage* image = XGetImage(display_, box, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return -1;
        int count = 0;
        for (int row = 0; row < attributes.height; ++row)
            for (int column = 0; column < attributes.width; ++column)
                count += XGetPixel(image, column, row) == colour.pixel ? 1 : 0;
        XDestroyImage(image);
        return count;
    }

    // Runs of rows above `above` holding at least one pixel of the colour: the lines of text.
    int bandsOfColour(::Window box, const XWindowAttributes& attributes, int above, unsigned short r,
                      unsigned short g, unsigned short b)
    {
        XColor colour{};
        colour.red = static_cast<unsigned short>(r * 257);
        colour.green = static_cast<unsigned short>(g * 257);
        colour.blue = static_cast<unsigned short>(b * 257);
        if (!XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &colour) || above <= 0)
            return -1;
        XImage* image = XGetImage(display_, box, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(above), AllPlanes, ZPixmap);
        if (!image)
            return -1;
        int bands = 0;
        bool inBand = false;
        for (int row = 0; row < above; ++row) {
            bool holds = false;
            for (int column = 0; column < attributes.width && !holds; ++column)
                holds = XGetPixel(image, column, row) == colour.pixel;
            bands += holds && !inBand ? 1 : 0;
            inBand = holds;
        }
        XDestroyImage(image);
        return bands;
    }

    void sendClick(::Window box, int x, int y)
    {
        XEvent event{};
        event.xbutton.display = display_;
        event.xbutton.window = box;
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.same_screen = True;
        event.xbutton.button = Button1;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.type = ButtonPress;
        XSendEvent(display_, box, True, ButtonPressMask, &event);
        event.type = ButtonRelease;
        event.xbutton.state = Button1Mask;
        XSendEvent(display_, box, True, ButtonReleaseMask, &event);
        XFlush(display_);
    }

    void end(::Window box, Ending ending, bool buttonFound, int x, int y)
    {
        switch (ending) {
        case Ending::Return: sendKey(box, XK_Return); break;
        case Ending::KeypadEnter: sendKey(box, XK_KP_Enter); break;
        case Ending::Escape: sendKey(box, XK_Escape); break;
        case Ending::Click:
            if (!buttonFound) {
                sendKey(box, XK_Return); // the box still has to end
                break;
            }
            // A click beside the button ends nothing; the one on it ends the box.
            sendClick(box, 1, 1);
            sendClick(box, x, y);
            break;
        case Ending::CloseBox: {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = box;
            event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display_, box, False, NoEventMask, &event);
            XFlush(display_);
            break;
        }
        case Ending::Destroyed: XDestroyWindow(display_, box); XFlush(display_); break;
        case Ending::Disconnected: XKillClient(display_, box); XFlush(display_); break;
        }
    }

    std::vector<Ending> plan_;
    Display* display_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

// An SDL window with a GL context that has drawn a frame, as the viewer has when it shows boxes.
class BesideGlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("Vantorel", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window_);
    }
    void TearDown() override
    {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

std::string latin1Shown(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += static_cast<char>(plat::ansiShownCharacter(c));
    return out;
}

TEST_F(BesideGlWindow, EachEndingClosesTheBoxWithItsTitlesAndTheProgramGoesOn)
{
    struct Case {
        Ending ending;
        const char* caption;
    };
    const Case cases[] = {
        {Ending::Return, "ERROR"},
        {Ending::KeypadEnter, "caf\xE9"},
        {Ending::Escape, "\x1B[31mred\x7F"},
        {Ending::Click, "ERROR"},
        {Ending::CloseBox, "tab\tname"},
        {Ending::Destroyed, "ERROR"},
        {Ending::Disconnected, "\xFF\xFE"},
        {Ending::Return, "after the killed connection"},
    };
    std::vector<Ending> plan;
    for (const Case& c : cases)
        plan.push_back(c.ending);
    User user(plan);
    ASSERT_TRUE(user.ready());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(plat::messageBox(nullptr, "The file doesn't appear to be a valid .dds file!", c.caption,
                                   plat::MB_OK | plat::MB_ICONEXCLAMATION),
                  plat::IDOK);
        const std::vector<Seen> seen = user.seen();
        ASSERT_EQ(seen.size(), i + 1) << nameOf(c.ending);
        EXPECT_EQ(seen[i].wmName, latin1Shown(c.caption)) << nameOf(c.ending);
        EXPECT_EQ(seen[i].netWmName, plat::ansiToUtf8(c.caption)) << nameOf(c.ending);
        EXPECT_TRUE(seen[i].buttonFound) << "no OK button was drawn";
        // The warning icon: a triangle in a 32-pixel square is about 450 pixels.
        EXPECT_GT(seen[i].warningPixels, 300) << "no warning icon was drawn";
        EXPECT_EQ(user.windowsNamed(latin1Shown(c.caption)), 0) << nameOf(c.ending) << " left the box on the screen";
    }
}

TEST_F(BesideGlWindow, TheBoxIsWideEnoughForItsTextUpToTheScreensWidth)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    XCloseDisplay(display);
    struct Case {
        std::string text;
        int atLeast;
        int atMost;
    };
    const std::string path = "loadDDSTextureFile couldn't find, or failed to load \"Content\\Textures\\" +
                             std::string(100, 'a') + ".dds\"";
    const Case cases[] = {
        {"No.", 200, 200},
        // Every character of a core font is at least 4 pixels wide; a longer line wraps at three
        // quarters of the screen.
        {path, std::min(static_cast<int>(4 * path.size()), 3 * screenWidth / 4 - 80), 3 * screenWidth / 4},
        {std::string(2000, 'W'), 3 * screenWidth / 4 - 80, 3 * screenWidth / 4},
    };
    User user({Ending::Return, Ending::Return, Ending::Return});
    ASSERT_TRUE(user.ready());
    for (const Case& c : cases)
        plat::messageBox(nullptr, c.text.c_str(), "ERROR", plat::MB_OK);
    const std::vector<Seen> seen = user.seen();
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i].warningPixels, 0) << "a warning icon in a box that asked for none";
        EXPECT_GE(seen[i].width, cases[i].atLeast) << cases[i].text.size() << " characters";
        EXPECT_LE(seen[i].width, cases[i].atMost) << cases[i].text.size() << " characters";
    }
}

// The text's lines one below the other, and a line wider than the box wrapped: bands of text rows
// counted on the screen, and the box's height growing by a line for each.
TEST_F(BesideGlWindow, EachLineOfTheTextIsDrawnBelowTheOtherAndLongLinesWrap)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    XCloseDisplay(display);
    std::string words;
    while (words.size() < 400)
        words += "cannot open ";
    const std::string longPath = "Content\\Textures\\" + std::string(300, 'b') + ".dds";
    struct Case {
        std::string text;
        int lines;      // 0: more than one, as many as the wrapping makes
        const char* what;
    };
    const Case cases[] = {
        {"one line", 1, "one line"},
        {"Vantorel cannot open:\nnosuch.m3: does not exist\nnotes.txt: is not a model file", 3, "three lines"},
        {"first\r\nsecond", 2, "CR LF between the lines"},
        {"above\n\nbelow", 2, "an empty line between two"},
        {words, 0, "a line of words wider than the box"},
        {longPath, 0, "a path with no space wider than the box"},
    };
    std::vector<Ending> plan(std::size(cases), Ending::Return);
    User user(plan);
    ASSERT_TRUE(user.ready());
    for (const Case& c : cases)
        plat::messageBox(nullptr, c.text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
    const std::vector<Seen> seen = user.seen();
    ASSERT_EQ(seen.size(), std::size(cases));
    const int oneLineHeight = seen[0].height;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(seen[i].buttonFound) << c.what;
        EXPECT_LE(seen[i].width, 3 * screenWidth / 4) << c.what;
        if (c.lines > 0) {
            EXPECT_EQ(seen[i].textLines, c.lines) << c.what;
        } else {
            EXPECT_GE(seen[i].textLines, 2) << c.what << ": not wrapped";
        }
    }
    // The blank line takes its room: three line heights of text, like the three-line box.
    EXPECT_GT(seen[1].height, oneLineHeight + 20) << "the box did not grow with its lines";
    EXPECT_EQ(seen[3].height, seen[1].height);
    EXPECT_GT(seen[4].height, oneLineHeight) << "a wrapped line did not make the box taller";
}

// Many boxes in a row: under the sanitizers, no report and no leak at the end of the program.
TEST_F(BesideGlWindow, FiveHundredBoxesInARow)
{
    const Ending endings[] = {Ending::Return, Ending::Escape, Ending::KeypadEnter, Ending::CloseBox,
                              Ending::Click, Ending::Destroyed, Ending::Disconnected};
    const char* texts[] = {"The file \"Content\\textures\\caf\xE9.dds\" doesn't appear to be a valid .dds file!",
                           "loadDDSTextureFile couldn't find, or failed to load \"Content\\Textures\\\x01\x1B[31mred.dds\"",
                           "new\nline \xFF\xFE\xFD", ""};
    constexpr int kBoxes = 500;
    std::vector<Ending> plan;
    for (int i = 0; i < kBoxes; ++i)
        plan.push_back(endings[i % std::size(endings)]);
    User user(plan);
    ASSERT_TRUE(user.ready());
    for (int i = 0; i < kBoxes; ++i) {
        plat::messageBox(nullptr, texts[i % std::size(texts)], "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
        // The GL window goes on drawing between the boxes.
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window_);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }
    const std::vector<Seen> seen = user.seen();
    ASSERT_EQ(seen.size(), static_cast<size_t>(kBoxes));
    for (int i = 0; i < kBoxes; ++i) {
        ASSERT_EQ(seen[i].wmName, "ERROR") << "box " << i;
        ASSERT_TRUE(seen[i].buttonFound) << "box " << i;
    }
    EXPECT_EQ(user.windowsNamed("ERROR"), 0);
}

} // namespace
