// The SDL backend's close request: the window event SDL gives for the close box.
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
