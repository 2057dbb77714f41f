// The browser page's own services for the viewer's frame-loop entry (app/main_web.cpp): frames on
// the browser's schedule, downloads of written files, and the GL layer's cached arrays.
//
// Implemented features:
//  [X] A function called once per display frame by the browser (the page stays responsive)
//  [X] A file of the page's memory file system offered as a download under its own name
//  [X] The arrays the GL layer keeps for client-memory draws forgotten (after the mesh list changed)
//  [ ] Desktop builds (these exist only in the browser backend)
#pragma once

#include <string>

namespace plat::web {

// Calls frame once per display frame until the page is closed; does not return.
[[noreturn]] void runEachFrame(void (*frame)());
// Hands the file at path (the page's memory file system) to the browser as a download.
void offerDownload(const std::string& path);
// Drops the buffers made for arrays drawn from client memory; the next draw sends them again.
void forgetClientArrays();
// Frames presented so far (swapBuffers calls).
unsigned framesPresented();

} // namespace plat::web
