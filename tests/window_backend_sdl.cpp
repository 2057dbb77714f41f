// The SDL backend's close request and drop: the events SDL gives for the close box and for files
// dropped from a file manager (one SDL_DROPFILE each, between SDL_DROPBEGIN and SDL_DROPCOMPLETE).
#include "platform/sdl_window_internal.h"
#include "tests/window_backend.h"

void requestClose(plat::HWND window)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(plat::sdl_internal::sdlWindowOf(window));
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
