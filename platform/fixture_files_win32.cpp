// Fixture files on Windows: a folder cannot hold a named pipe there, so none is made.
//
// Implemented features:
//  [ ] Named pipe in a folder (Windows has none): always false
#include "platform/fixture_files.h"

namespace plat {

bool makeNamedPipe(const char*)
{
    return false;
}

} // namespace plat
