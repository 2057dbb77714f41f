// OpenGL extension strings, read the same way by the GL backends and by the program.
//
// Implemented features:
//  [X] Whether a space-separated extension string lists a name as a whole word
//  [X] Whether a version string ("1.1.0", "4.5 (Compatibility Profile) Mesa ...") is at least a given one
//  [ ] The string itself (glGetString(GL_EXTENSIONS) of the current context)
#pragma once

#include <cstdio>
#include <cstring>

namespace plat {

// Whether extensions lists name as a whole word; a null string lists nothing.
inline bool hasExtension(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name)
        return false;
    std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        bool startsWord = at == extensions || at[-1] == ' ';
        bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// Whether version (glGetString(GL_VERSION)) is major.minor or later; a null or unreadable string is not.
inline bool versionAtLeast(const char* version, int major, int minor)
{
    int hasMajor = 0, hasMinor = 0;
    if (!version || std::sscanf(version, "%d.%d", &hasMajor, &hasMinor) != 2)
        return false;
    return hasMajor > major || (hasMajor == major && hasMinor >= minor);
}

} // namespace plat
