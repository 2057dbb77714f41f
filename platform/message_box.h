// Message boxes: one modal box with a caption, a line of text, an icon and an OK button.
//
// Implemented features:
//  [X] Modal box with no owner window and an "OK" button (our own X11 box; stderr copy always)
//  [X] Warning icon (MessageBoxA; the X11 box draws one)
//  [X] Capturing backend for tests: records the boxes instead of showing them
//  [X] Standard-error backend for programs without a display: the text, no box
//  [ ] Other buttons or icons (not needed)
#pragma once

namespace plat {

struct Window;

inline constexpr unsigned MB_OK = 0x00000000u;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x00000030u;
inline constexpr int IDOK = 1;

// Shows the box and returns when the user closes it. owner may be null (no owner window).
int messageBox(Window* owner, const char* text, const char* caption, unsigned type);

} // namespace plat
