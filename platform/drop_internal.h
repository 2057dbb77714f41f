// Private to the window backends that keep dropped files themselves (SDL, null): the drop handle
// they hand out with WM_DROPFILES.
//
// Implemented features:
//  [X] A drop made from a list of paths, queried and freed as Win32's HDROP is
//  [ ] The Win32 backend (it hands out the shell's own HDROP)
#pragma once

#include "platform/window.h"

#include <string>
#include <vector>

namespace plat {

struct Drop {
    std::vector<std::string> files;
};

// A new drop holding the paths, in order; freed by dragFinish.
HDROP makeDrop(std::vector<std::string> files);

} // namespace plat
