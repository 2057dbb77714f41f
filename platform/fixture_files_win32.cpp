// Fixture files on Windows: a folder cannot hold a named pipe there and there is no tmpfs, so
// neither is made.
//
// Implemented features:
//  [ ] Named pipe in a folder (Windows has none): always false
//  [ ] Small file systems over folders: never root, never mounted
#include "platform/fixture_files.h"

namespace plat {

bool makeNamedPipe(const char*)
{
    return false;
}

bool runsAsRoot()
{
    return false;
}

bool mountSmallFileSystem(const char*, unsigned long, std::string& why)
{
    why = "not available on Windows";
    return false;
}

bool unmountFileSystem(const char*, std::string& why)
{
    why = "not available on Windows";
    return false;
}

} // namespace plat
