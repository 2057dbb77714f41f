// Offscreen drawing surfaces: a stand-in window whose device context renders into memory,
// with no display or X server. Used by the GL tests and the thumbnailer.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <vector>

namespace plat {

// A surface of the given client size that getDC and the context functions accept as a window.
HWND createOffscreenWindow(int width, int height);
void destroyOffscreenWindow(HWND window);
// The front buffer (what the last swapBuffers presented, or the current drawing when single
// buffered) as RGBA rows, top row first.
std::vector<std::uint8_t> readOffscreenPixels(HWND window);

} // namespace plat
