// The capturing message-box backend: what a test sees instead of a box on screen.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct CapturedMessageBox {
    bool hadOwner;
    std::string text;
    std::string caption;
    unsigned type;
};

// Every box shown since the last clear, oldest first.
std::vector<CapturedMessageBox>& capturedMessageBoxes();

} // namespace plat
