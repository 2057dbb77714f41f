// Message boxes on Linux: a modal box of our own, drawn with Xlib on a display connection of its
// own, in the calling thread. It never forks: SDL's X11 box runs Xlib in a forked child, which is
// unsafe once the process has other threads (the GL driver starts some). The text also goes to
// standard error, so a box that cannot be shown (no display, no core font) is never lost.
//
// Implemented features:
//  [X] Caption as the window title (UTF-8 _NET_WM_NAME, Latin-1 WM_NAME)
//  [X] The text's lines (\n, \r\n) one below the other, each wrapped at a space (else a path
//      separator, else anywhere) to three quarters of the screen's width, as the Windows box wraps
//  [X] One "OK" button: Return, keypad Enter, Escape, a click on it or the close box end the box
//  [X] No owner window: a dialog in the middle of the screen, a third of the way down
//  [X] As wide as its widest line, as tall as its lines; lines past the screen's height are cut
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
#include <cstring>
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
    std::vector<std::vector<XChar2b>> lines; // the text as shown, wrapped
    std::vector<XChar2b> button;
    int width = kMinWidth;
    int height = kMinHeight;
    int textX = 0, textY = 0;
    int lineStep = 0; // from one line's baseline to the next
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

std::vector<XChar2b> shownCharacters(const char* text, std::size_t length)
{
    std::vector<XChar2b> out;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length; ++i)
        out.push_back({0, static_cast<unsigned char>(ansiShownCharacter(bytes[i]))});
    return out;
}

std::vector<XChar2b> shownCharacters(const char* text)
{
    return shownCharacters(text, std::strlen(text));
}

// Latin-1 is what WM_NAME's STRING type holds; the bytes are the shown characters.
std::string latin1(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += static_cast<char>(ansiShownCharacter(*p));
    return out;
}

int widthOf(const Box& box, const XChar2b* text, std::size_t length)
{
    return length == 0 ? 0 : XTextWidth16(box.font, text, static_cast<int>(length));
}

int widthOf(const Box& box, const std::vector<XChar2b>& text)
{
    return widthOf(box, text.data(), text.size());
}

// Where a line wider than maxWidth breaks: after the last space that fits (the space is dropped),
// else after the last path separator that fits, else after the last character that fits (at least
// one). Returns the length kept on this line; skip is how many characters the break consumes.
std::size_t breakAt(const Box& box, const std::vector<XChar2b>& line, std::size_t from, int maxWidth, std::size_t& skip)
{
    // A core font's glyphs do not kern: a run's width is the sum of its characters' widths.
    std::size_t fits = 0;
    for (int width = 0; from + fits < line.size(); ++fits) {
        width += widthOf(box, line.data() + from + fits, 1);
        if (width > maxWidth)
            break;
    }
    skip = 0;
    if (from + fits == line.size())
        return fits;
    for (std::size_t i = fits; i >= 1; --i)
        if (line[from + i].byte2 == ' ') {
            skip = 1;
            return i;
        }
    for (std::size_t i = fits; i > 1; --i)
        if (line[from + i - 1].byte2 == '\\' || line[from + i - 1].byte2 == '/')
            return i;
    return std::max<std::size_t>(fits, 1);
}

// The text's lines (a \r before a \n belongs to the break), each wrapped to maxWidth.
std::vector<std::vector<XChar2b>> wrappedLines(const Box& box, const char* text, int maxWidth)
{
    std::vector<std::vector<XChar2b>> out;
    const char* start = text;
    for (;;) {
        const char* end = std::strchr(start, '\n');
        std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
        if (end && length > 0 && start[length - 1] == '\r')
            --length;
        const std::vector<XChar2b> line = shownCharacters(start, length);
        std::size_t from = 0;
        do {
            std::size_t skip = 0;
            const std::size_t kept = line.empty() ? 0 : breakAt(box, line, from, maxWidth, skip);
            out.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(from),
                             line.begin() + static_cast<std::ptrdiff_t>(from + kept));
            from += kept + skip;
        } while (from < line.size());
        if (!end)
            break;
        start = end + 1;
    }
    return out;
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
// Further lines follow a line height and two pixels apart, and the button moves down by as much.
void layOut(Box& box, const char* text)
{
    const int lineHeight = box.font->ascent + box.font->descent;
    const int textHeight = lineHeight + 2;
    box.textX = textHeight;
    box.textY = 2 * textHeight;
    box.lineStep = textHeight;
    if (box.warningIcon) {
        // The icon left of the text, its middle on the first line; the text moves right of it.
        box.iconX = textHeight;
        box.iconY = std::max(lineHeight / 2, box.textY - box.font->ascent / 2 - kIconSize / 2);
        box.textX = box.iconX + kIconSize + textHeight;
    }
    const int screenWidth = DisplayWidth(box.display, DefaultScreen(box.display));
    const int screenHeight = DisplayHeight(box.display, DefaultScreen(box.display));
    const int wrapWidth = std::max(widthOf(box, shownCharacters("W")), 3 * screenWidth / 4 - box.textX - textHeight);
    box.lines = *text ? wrappedLines(box, text, wrapWidth) : std::vector<std::vector<XChar2b>>{};
    // Lines that would push the button off the screen are cut (standard error has all of them).
    const int room = (screenHeight - box.textY - 2 * textHeight - 4 * lineHeight) / box.lineStep + 1;
    if (static_cast<int>(box.lines.size()) > std::max(room, 1))
        box.lines.resize(static_cast<std::size_t>(std::max(room, 1)));
    const int extraLines = box.lines.empty() ? 0 : static_cast<int>(box.lines.size()) - 1;
    int buttonTop = box.lines.empty() ? lineHeight : 3 * box.textY / 2 + extraLines * box.lineStep;
    if (box.warningIcon)
        buttonTop = std::max(buttonTop, box.iconY + kIconSize + lineHeight / 2);
    int textWidth = 0;
    for (const std::vector<XChar2b>& line : box.lines)
        textWidth = std::max(textWidth, widthOf(box, line));
    if (!box.lines.empty())
        box.width = std::max(box.width, box.textX + textHeight + textWidth);
    const int buttonText = widthOf(box, box.button);
    const int buttonWidth = std::max(kMinButtonWidth, buttonText) + lineHeight;
    const int buttonHeight = 2 * lineHeight;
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
    for (std::size_t i = 0; i < box.lines.size(); ++i)
        if (!box.lines[i].empty())
            XDrawString16(box.display, box.window, box.gc, box.textX, box.textY + static_cast<int>(i) * box.lineStep,
                          box.lines[i].data(), static_cast<int>(box.lines[i].size()));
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
        box.button = shownCharacters("OK");
        layOut(box, text);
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
