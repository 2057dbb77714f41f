// Text of the program's ANSI code page as the services that show it take it.
#pragma once

#include <string>

namespace plat {

// The character a byte of the program's text shows as. The text is in the program's ANSI code page
// (paths from the folder may hold any byte): bytes from 0x80 show as the Latin-1 characters of the
// same value, and control characters, which a box cannot show, as '?'.
inline unsigned ansiShownCharacter(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F ? '?' : byte;
}

// The text as UTF-8, for services that take only UTF-8, one shown character per byte.
inline std::string ansiToUtf8(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned c = ansiShownCharacter(*p);
        if (c >= 0x80) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace plat
