// The SDL backend's close request, keys and drop: the events SDL gives for the close box, for a
// key pressed and let go, and for files dropped from a file manager (one SDL_DROPFILE each,
// between SDL_DROPBEGIN and SDL_DROPCOMPLETE).
#include "platform/sdl_window_internal.h"
#include "platform/win_constants.h"
#include "tests/window_backend.h"

void requestClose(plat::HWND window)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(plat::sdl_internal::sdlWindowOf(window));
    SDL_PushEvent(&event);
}

const Backend kBackend = Backend::Sdl;

void requestKey(plat::HWND window, plat::WPARAM virtualKey, bool down)
{
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    switch (virtualKey) {
    case plat::VK_TAB:
        scancode = SDL_SCANCODE_TAB;
        break;
    case '1':
        scancode = SDL_SCANCODE_1;
        break;
    case '2':
        scancode = SDL_SCANCODE_2;
        break;
    case plat::VK_SPACE:
        scancode = SDL_SCANCODE_SPACE;
        break;
    case plat::VK_ESCAPE:
        scancode = SDL_SCANCODE_ESCAPE;
        break;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(plat::sdl_internal::sdlWindowOf(window));
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
}

void requestDrop(plat::HWND window, const std::vector<std::string>& paths)
{
    const Uint32 id = SDL_GetWindowID(plat::sdl_internal::sdlWindowOf(window));
    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    event.drop.windowID = id;
    SDL_PushEvent(&event);
    for (const std::string& path : paths) {
        event = SDL_Event{};
        event.type = SDL_DROPFILE;
        event.drop.windowID = id;
        event.drop.file = SDL_strdup(path.c_str()); // the receiver frees it, as SDL's own
        SDL_PushEvent(&event);
    }
    event = SDL_Event{};
    event.type = SDL_DROPCOMPLETE;
    event.drop.windowID = id;
    SDL_PushEvent(&event);
}
