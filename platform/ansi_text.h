// Text of the program's ANSI code page turned into UTF-8 for services that take only UTF-8.
#pragma once

#include <string>

namespace plat {

// The program's text is in its ANSI code page (paths from the folder may hold any byte), while SDL
// takes UTF-8 only: bytes from 0x80 map to the Latin-1 characters of the same value, and control
// characters, which a box cannot show, become '?'.
inline std::string ansiToUtf8(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x80) {
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        } else if (*p < 0x20 || *p == 0x7F) {
            out += '?';
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

} // namespace plat
