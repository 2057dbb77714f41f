// Test tool for the end-to-end tests: drops files on an X window as a file manager does, through
// the XDND protocol (enter, position, drop; the file list handed over as text/uri-list).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <time.h>

namespace {

// The connection opened in main; sendMessage reads it, so it must be set before the first message
// goes out.
Display* display;

// A path as a file URI: every byte but the unreserved ones and '/' written as %XX.
std::string fileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Reading each byte as unsigned char keeps bytes of 0x80 and above positive. A UTF-8 byte such
    // as 0xC3 shifts to index 12 and gives "%C3".
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            uri += static_cast<char>(c);
        else
            uri += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return uri;
}

// Sends one 32-bit ClientMessage carrying five longs to target. With an empty event mask the
// server delivers it to the client that created that window. The flush pushes it out at once,
// because main then waits by polling.
void sendMessage(Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Returns 1 so that main can report and exit in one statement; a usage error exits with 2 instead.
int failWith(const char* text)
{
    std::fprintf(stderr, "e2e_drop_files: %s\n", text);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("Usage: e2e_drop_files WINDOW-ID PATH...\n", stderr);
        return 2;
    }
    // Base 0 takes the id in decimal, or in hex with "0x" as X tools print it. Text that does not
    // parse gives 0, which the check below refuses.
    const Window target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    std::string uris;
    for (int i = 2; i < argc; ++i)
        uris += fileUri(argv[i]) + "\r\n";
    display = XOpenDisplay(nullptr);
    if (!display || target == 0)
        return failWith("cannot open the display, or no window id");
    const Atom aware = XInternAtom(display, "XdndAware", False);
    const Atom enter = XInternAtom(display, "XdndEnter", False);
    const Atom position = XInternAtom(display, "XdndPosition", False);
    const Atom status = XInternAtom(display, "XdndStatus", False);
    const Atom drop = XInternAtom(display, "XdndDrop", False);
    const Atom finished = XInternAtom(display, "XdndFinished", False);
    const Atom leave = XInternAtom(display, "XdndLeave", False);
    const Atom selection = XInternAtom(display, "XdndSelection", False);
    const Atom copy = XInternAtom(display, "XdndActionCopy", False);
    const Atom uriList = XInternAtom(display, "text/uri-list", False);

    // The version the target speaks, from its XdndAware property.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit item, the version the target advertises. A missing or empty property means
    // the window takes no drops.
    if (XGetWindowProperty(display, target, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success || count == 0)
        return failWith("the window does not take drops (no XdndAware)");
    // Speaks the lower of the target's version and 5: a target at 4 gets 4, and one at 6 gets 5.
    const long version = std::min(5L, static_cast<long>(*reinterpret_cast<Atom*>(data)));
    XFree(data);

    // An unmapped 1x1 window acts as the drag source. Its id goes in every message, so the target
    // knows where to send XdndStatus and XdndFinished. Owning XdndSelection with it routes the
    // target's requests for the data to this client.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    int x = 0, y = 0;
    Window child;
    // The drop point is 100,100 inside the target, turned into root coordinates as XdndPosition
    // expects.
    XTranslateCoordinates(display, target, DefaultRootWindow(display), 100, 100, &x, &y, &child);

    // The protocol version goes in the top byte of l[1]. The one offered type, text/uri-list, goes
    // in l[2].
    sendMessage(target, enter, static_cast<long>(source), version << 24, static_cast<long>(uriList), 0, 0);
    // l[2] packs x in the high 16 bits and y in the low 16. A point at root 400,300 becomes
    // 400*65536+300 = 26214700. l[4] asks for a copy.
    sendMessage(target, position, static_cast<long>(source), 0, (x << 16) | y, CurrentTime, static_cast<long>(copy));
    const std::time_t until = std::time(nullptr) + 20;
    bool accepted = false, dropped = false;
    // Polls every 10 ms rather than blocking in XNextEvent, so the 20 s deadline is still checked
    // when the target never answers.
    while (std::time(nullptr) < until) {
        if (!XPending(display)) {
            struct timespec pause = {0, 10000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Only a status that arrives before the drop is acted on, so XdndDrop is sent once.
        // Statuses arriving after it are ignored.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            // Bit 0 of l[1] is the target's accept flag.
            accepted = (event.xclient.data.l[1] & 1) != 0;
            if (!accepted) {
                sendMessage(target, leave, static_cast<long>(source), 0, 0, 0, 0);
                return failWith("the window refused the drop");
            }
            sendMessage(target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == SelectionRequest) {
            // The target asks for the list: put it on its property and say so.
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None in the reply tells the requestor the conversion failed; only text/uri-list is
            // served.
            reply.xselection.property = None;
            if (request.target == uriList) {
                XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            // XdndFinished ends the drop, and exit status 0 tells the test it completed.
            XCloseDisplay(display);
            return 0;
        }
    }
    // accepted separates a target that took the drop but never finished it from one that never
    // sent a status.
    return failWith(accepted ? "the window did not finish the drop within 20 s" : "the window did not answer within 20 s");
}
