// The Win32 values the program uses: message ids, virtual-key codes, styles, resource ids.
// Kept apart from the service headers so that a backend built on the real system headers,
// which define these as macros, can implement the services without including this file.
#pragma once

#include "platform/window.h"

namespace plat {

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_DROPFILES = 0x0233;

inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_NUMPAD0 = 0x60; // keypad digits run 0x60 to 0x69
// The digit and letter keys use their ASCII codes: '0' to '9' are 0x30 to 0x39, 'A' to 'Z' 0x41 to 0x5A.

inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr int WHEEL_DELTA = 120;

inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT WS_VISIBLE = 0x10000000;
inline constexpr UINT WS_CAPTION = 0x00C00000;
inline constexpr UINT WS_SYSMENU = 0x00080000;
inline constexpr int SW_SHOW = 5;
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr int IDI_EXCLAMATION = 32515;
inline constexpr int IDC_HAND = 32649;

// Pointer position and wheel packing of the mouse messages.
inline constexpr LPARAM makeLParam(unsigned low, unsigned high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)));
}
inline constexpr unsigned loWord(std::uintptr_t value) { return static_cast<unsigned>(value & 0xFFFFu); }
inline constexpr unsigned hiWord(std::uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFFu); }
inline constexpr WPARAM makeWheelWParam(int delta, unsigned keys)
{
    return static_cast<WPARAM>((keys & 0xFFFFu) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16));
}
inline constexpr int wheelDelta(WPARAM wParam) { return static_cast<std::int16_t>(hiWord(wParam)); }

} // namespace plat
