// Message boxes on Linux: a modal box of our own, drawn with Xlib on a display connection of its
// own, in the calling thread. It never forks: SDL's X11 box runs Xlib in a forked child, which is
// unsafe once the process has other threads (the GL driver starts some). The text also goes to
// standard error, so a box that cannot be shown (no display, no core font) is never lost.
//
// Implemented features:
//  [X] Caption as the window title (UTF-8 _NET_WM_NAME, Latin-1 WM_NAME), the text on one line
//  [X] One "OK" button: Return, keypad Enter, Escape, a click on it or the close box end the box
//  [X] No owner window: a dialog in the middle of the screen, a third of the way down
//  [X] As wide as its text, at most as wide as the screen (a longer text is cut at the edge)
//  [X] A box whose window is destroyed or whose connection is killed by another client just ends
//  [X] No X display (DISPLAY unset, a Wayland session without X): standard error only, no box
//  [X] Warning icon (MB_ICONEXCLAMATION): a yellow triangle with a black exclamation mark left of the text
//  [ ] Other icons, other buttons, highlight under the mouse
#include "platform/message_box.h"
#include "platform/ansi_text.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <vector>

namespace plat {
namespace {

// Core fonts tried in turn: a 12-point face with Unicode glyphs, one with Latin-1 glyphs, "fixed".
// Every shown character is below U+0100, so each is drawn as row 0 of a two-byte font or as a byte.
constexpr const char* kFonts[] = {"-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1",
                                  "-*-*-medium-r-normal--*-120-*-*-*-*-iso8859-1", "fixed"};

constexpr int kMinButtonWidth = 64;
constexpr int kMinWidth = 200;
constexpr int kMinHeight = 100;

struct Colour {
    unsigned short r, g, b;
};
constexpr Colour kBackground{56, 54, 53};
constexpr Colour kText{209, 207, 205};
constexpr Colour kButtonBorder{140, 135, 129};
constexpr Colour kButtonBackground{105, 102, 99};
constexpr Colour kWarningYellow{255, 204, 0};
constexpr int kIconSize = 32;

struct Box {
    Display* display = nullptr;
    ::Window window = 0;
    XFontStruct* font = nullptr;
    GC gc = nullptr;
    std::vector<XChar2b> text;
    std::vector<XChar2b> button;
    int width = kMinWidth;
    int height = kMinHeight;
    int textX = 0, textY = 0;
    bool warningIcon = false;
    int iconX = 0, iconY = 0;
    XRectangle ok{};
    int okTextX = 0, okTextY = 0;
    unsigned long background = 0, textColour = 0, buttonBorder = 0, buttonBackground = 0, warningYellow = 0, black = 0;
    bool connectionLost = false;
};

Display* boxDisplay = nullptr; // the open box's connection, for the error handlers
bool boxErrors = false;        // an error came on it
XErrorHandler earlierHandler = nullptr;
XIOErrorHandler earlierIoHandler = nullptr;

// Errors on the box's own connection (its window destroyed by another client) end nothing; those
// of other connections go to the handler that was there before (SDL's).
int onXError(Display* display, XErrorEvent* error)
{
    if (display == boxDisplay) {
        boxErrors = true;
        return 0;
    }
    return earlierHandler ? earlierHandler(display, error) : 0;
}

// Xlib's own handler reports a broken connection and ends the program; the box's connection
// breaking (its client killed) only ends the box.
int onIoError(Display* display)
{
    if (display == boxDisplay)
        return 0;
    return earlierIoHandler ? earlierIoHandler(display) : 0;
}

// Called instead of exit() once the box's connection is broken.
void onConnectionLost(Display*, void* box)
{
    static_cast<Box*>(box)->connectionLost = true;
}

std::vector<XChar2b> shownCharacters(const char* text)
{
    std::vector<XChar2b> out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out.push_back({0, static_cast<unsigned char>(ansiShownCharacter(*p))});
    return out;
}

// Latin-1 is what WM_NAME's STRING type holds; the bytes are the shown characters.
std::string latin1(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += static_cast<char>(ansiShownCharacter(*p));
    return out;
}

int widthOf(const Box& box, const std::vector<XChar2b>& text)
{
    return text.empty() ? 0 : XTextWidth16(box.font, text.data(), static_cast<int>(text.size()));
}

unsigned long pixelOf(Box& box, Colour c, unsigned long otherwise)
{
    XColor colour{};
    colour.red = static_cast<unsigned short>(c.r * 257);
    colour.green = static_cast<unsigned short>(c.g * 257);
    colour.blue = static_cast<unsigned short>(c.b * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    const Colormap map = DefaultColormap(box.display, DefaultScreen(box.display));
    return XAllocColor(box.display, map, &colour) ? colour.pixel : otherwise;
}

// The layout of SDL's box: text one line height in and two down, the button centred below it.
void layOut(Box& box)
{
    const int lineHeight = box.font->ascent + box.font->descent;
    const int textHeight = lineHeight + 2;
    const int textWidth = widthOf(box, box.text);
    box.textX = textHeight;
    box.textY = 2 * textHeight;
    int buttonTop = box.text.empty() ? lineHeight : 3 * box.textY / 2;
    if (box.warningIcon) {
        // The icon left of the text, its middle on the text's line; the text moves right of it.
        box.iconX = textHeight;
        box.iconY = std::max(lineHeight / 2, box.textY - box.font->ascent / 2 - kIconSize / 2);
        box.textX = box.iconX + kIconSize + textHeight;
        buttonTop = std::max(buttonTop, box.iconY + kIconSize + lineHeight / 2);
    }
    if (!box.text.empty())
        box.width = std::max(box.width, box.textX + textHeight + textWidth);
    const int buttonText = widthOf(box, box.button);
    const int buttonWidth = std::max(kMinButtonWidth, buttonText) + lineHeight;
    const int buttonHeight = 2 * lineHeight;
    // A text wider than the screen is cut at the screen's edge (standard error has all of it).
    const int screenWidth = DisplayWidth(box.display, DefaultScreen(box.display));
    box.width = std::max(std::min(box.width, screenWidth), buttonWidth + 2 * lineHeight);
    box.height = std::max(box.height, buttonTop + 2 * buttonHeight);
    box.ok.x = static_cast<short>((box.width - buttonWidth) / 2);
    box.ok.y = static_cast<short>(buttonTop + (box.height - buttonTop - buttonHeight) / 2);
    box.ok.width = static_cast<unsigned short>(buttonWidth);
    box.ok.height = static_cast<unsigned short>(buttonHeight);
    box.okTextX = box.ok.x + (buttonWidth - buttonText) / 2;
    box.okTextY = box.ok.y + (buttonHeight - lineHeight - 1) / 2 + lineHeight;
}

void draw(const Box& box)
{
    XSetForeground(box.display, box.gc, box.background);
    XFillRectangle(box.display, box.window, box.gc, 0, 0, static_cast<unsigned>(box.width),
                   static_cast<unsigned>(box.height));
    if (box.warningIcon) {
        XPoint corners[] = {{static_cast<short>(box.iconX + kIconSize / 2), static_cast<short>(box.iconY + 1)},
                            {static_cast<short>(box.iconX + kIconSize - 1), static_cast<short>(box.iconY + kIconSize - 2)},
                            {static_cast<short>(box.iconX), static_cast<short>(box.iconY + kIconSize - 2)}};
        XSetForeground(box.display, box.gc, box.warningYellow);
        XFillPolygon(box.display, box.window, box.gc, corners, 3, Convex, CoordModeOrigin);
        XSetForeground(box.display, box.gc, box.black);
        XFillRectangle(box.display, box.window, box.gc, box.iconX + kIconSize / 2 - 2, box.iconY + 10, 4, 12);
        XFillRectangle(box.display, box.window, box.gc, box.iconX + kIconSize / 2 - 2, box.iconY + 24, 4, 4);
    }
    XSetForeground(box.display, box.gc, box.textColour);
    if (!box.text.empty())
        XDrawString16(box.display, box.window, box.gc, box.textX, box.textY, box.text.data(),
                      static_cast<int>(box.text.size()));
    // The default button's wider frame, as on SDL's box.
    XSetForeground(box.display, box.gc, box.buttonBackground);
    XFillRectangle(box.display, box.window, box.gc, box.ok.x - 2, box.ok.y - 2, box.ok.width + 4u,
                   box.ok.height + 4u);
    XSetForeground(box.display, box.gc, box.buttonBorder);
    XDrawRectangle(box.display, box.window, box.gc, box.ok.x, box.ok.y, box.ok.width, box.ok.height);
    XSetForeground(box.display, box.gc, box.textColour);
    XDrawString16(box.display, box.window, box.gc, box.okTextX, box.okTextY, box.button.data(),
                  static_cast<int>(box.button.size()));
    XFlush(box.display);
}

bool onButton(const Box& box, int x, int y)
{
    return x >= box.ok.x && x <= box.ok.x + box.ok.width && y >= box.ok.y && y <= box.ok.y + box.ok.height;
}

bool createWindow(Box& box, const char* caption)
{
    const int screen = DefaultScreen(box.display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            StructureNotifyMask;
    attributes.background_pixel = box.background;
    XSync(box.display, False);
    boxErrors = false; // from here on every request must succeed
    const int x = (DisplayWidth(box.display, screen) - box.width) / 2;
    const int y = (DisplayHeight(box.display, screen) - box.height) / 3;
    box.window = XCreateWindow(box.display, RootWindow(box.display, screen), x, y, static_cast<unsigned>(box.width),
                               static_cast<unsigned>(box.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWEventMask | CWBackPixel, &attributes);
    if (!box.window)
        return false;

    const std::string title = latin1(caption);
    XStoreName(box.display, box.window, title.c_str());
    const std::string utf8Title = ansiToUtf8(caption);
    XChangeProperty(box.display, box.window, XInternAtom(box.display, "_NET_WM_NAME", False),
                    XInternAtom(box.display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.data()), static_cast<int>(utf8Title.size()));
    Atom dialog = XInternAtom(box.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(box.display, box.window, XInternAtom(box.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    Atom deleteWindow = XInternAtom(box.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(box.display, box.window, &deleteWindow, 1);

    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->width = hints->min_width = hints->max_width = box.width;
        hints->height = hints->min_height = hints->max_height = box.height;
        XSetWMNormalHints(box.display, box.window, hints);
        XFree(hints);
    }
    box.gc = XCreateGC(box.display, box.window, 0, nullptr);
    if (!box.gc)
        return false;
    XSetFont(box.display, box.gc, box.font->fid);
    XMapRaised(box.display, box.window);
    // A box the server refused would never end: it is not waited for.
    XSync(box.display, False);
    return !boxErrors && !box.connectionLost;
}

// Until a key, a click, the close box or the window's end closes the box.
void runBox(Box& box)
{
    const Atom protocols = XInternAtom(box.display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(box.display, "WM_DELETE_WINDOW", False);
    KeySym pressedKey = NoSymbol;
    bool buttonDown = false;
    while (!box.connectionLost) {
        // XNextEvent on a broken connection reads a null event, so each wait ends in XPending,
        // which sees the break first.
        if (XPending(box.display) == 0) {
            if (box.connectionLost)
                return;
            pollfd connection{ConnectionNumber(box.display), POLLIN, 0};
            poll(&connection, 1, -1);
            continue;
        }
        XEvent event;
        XNextEvent(box.display, &event);
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0)
                draw(box);
            break;
        case KeyPress:
            pressedKey = XLookupKeysym(&event.xkey, 0);
            break;
        case KeyRelease: {
            // A key counts when it was pressed in the box too, as on SDL's box.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == pressedKey && (key == XK_Return || key == XK_KP_Enter || key == XK_Escape))
                return;
            break;
        }
        case ButtonPress:
            buttonDown = event.xbutton.button == Button1 && onButton(box, event.xbutton.x, event.xbutton.y);
            break;
        case ButtonRelease:
            if (buttonDown && event.xbutton.button == Button1 && onButton(box, event.xbutton.x, event.xbutton.y))
                return;
            buttonDown = false;
            break;
        case ClientMessage:
            if (event.xclient.message_type == protocols && event.xclient.format == 32 &&
                static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                return;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == box.window) {
                box.window = 0;
                return;
            }
            break;
        default:
            break;
        }
    }
}

void showX11Box(const char* text, const char* caption, unsigned type)
{
    Box box;
    box.warningIcon = (type & MB_ICONEXCLAMATION) == MB_ICONEXCLAMATION;
    box.display = XOpenDisplay(nullptr);
    if (!box.display)
        return;
    XSetIOErrorExitHandler(box.display, onConnectionLost, &box);
    boxDisplay = box.display;
    earlierHandler = XSetErrorHandler(onXError);
    earlierIoHandler = XSetIOErrorHandler(onIoError);
    for (const char* name : kFonts)
        if (!box.font)
            box.font = XLoadQueryFont(box.display, name);
    if (box.font) {
        const int screen = DefaultScreen(box.display);
        box.background = pixelOf(box, kBackground, BlackPixel(box.display, screen));
        box.textColour = pixelOf(box, kText, WhitePixel(box.display, screen));
        box.buttonBorder = pixelOf(box, kButtonBorder, WhitePixel(box.display, screen));
        box.buttonBackground = pixelOf(box, kButtonBackground, BlackPixel(box.display, screen));
        box.warningYellow = pixelOf(box, kWarningYellow, WhitePixel(box.display, screen));
        box.black = BlackPixel(box.display, screen);
        box.text = shownCharacters(text);
        box.button = shownCharacters("OK");
        layOut(box);
        if (createWindow(box, caption))
            runBox(box);
    }
    // On a broken connection Xlib sends nothing more, but the GC and the font still hold memory.
    if (box.gc)
        XFreeGC(box.display, box.gc);
    if (box.font)
        XFreeFont(box.display, box.font);
    if (!box.connectionLost) {
        if (box.window)
            XDestroyWindow(box.display, box.window);
        // Waits for the server to take the requests, so no error comes once the handler is gone.
        XSync(box.display, False);
    }
    XSetErrorHandler(earlierHandler);
    XSetIOErrorHandler(earlierIoHandler);
    earlierHandler = nullptr;
    earlierIoHandler = nullptr;
    boxDisplay = nullptr;
    XCloseDisplay(box.display);
}

} // namespace

int messageBox(Window*, const char* text, const char* caption, unsigned type)
{
    text = text ? text : "";
    caption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    // Without an X display the text on standard error is all there is: SDL's boxes for the other
    // drivers fork the process too (its X11 box) or start a helper program from a fork (Wayland).
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        // Keys held when the box opened are released for the program's windows, as SDL's box does.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_ResetKeyboard();
        showX11Box(text, caption, type);
    }
    return IDOK;
}

} // namespace plat
