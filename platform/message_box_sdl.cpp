// Message boxes through SDL: a modal warning box with one OK button. The text also goes to
// standard error, so a box that cannot be shown (no display, no X core fonts) is never lost.
#include "platform/message_box.h"
#include "platform/ansi_text.h"

#include <SDL.h>
#include <cstdio>
#include <string>

namespace plat {

int messageBox(Window*, const char* text, const char* caption, unsigned type)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    const std::string shownText = ansiToUtf8(text ? text : "");
    const std::string shownCaption = ansiToUtf8(caption ? caption : "");
    Uint32 flags = (type & MB_ICONEXCLAMATION) ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                   IDOK, "OK"};
    SDL_MessageBoxData box = {flags, nullptr, shownCaption.c_str(), shownText.c_str(), 1, &ok, nullptr};
    int pressed = 0;
    SDL_ShowMessageBox(&box, &pressed); // no owner window: the main window stays usable
    return IDOK;
}

} // namespace plat
