// Message boxes in the browser: the box's text becomes lines of the page's message area (a page
// cannot stop for a modal box between two frames), and the browser's console.
//
// Implemented features:
//  [X] Caption and text as page lines, one per line of the text; returns IDOK at once
//  [ ] Buttons other than OK, icons (the page shows none)
#include "platform/message_box.h"
#include "platform/web_internal.h"

namespace plat {

int messageBox(Window*, const char* text, const char* caption, unsigned)
{
    web::pageMessage(caption ? caption : "", text ? text : "");
    return IDOK;
}

} // namespace plat
