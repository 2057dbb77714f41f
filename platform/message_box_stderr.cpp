// Message boxes for programs without a display (the thumbnailer, the benchmarks): the box's text
// on standard error, in the line the other backends also write there; nothing waits for a click.
//
// Implemented features:
//  [X] "CAPTION: text" on standard error, flushed at once
//  [ ] A box on screen, owner windows, buttons other than OK (never shown)
#include "platform/message_box.h"

#include <cstdio>

namespace plat {

int messageBox(Window*, const char* text, const char* caption, unsigned)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    return IDOK;
}

} // namespace plat
