// Fixture files on POSIX systems: named pipes with mkfifo.
//
// Implemented features:
//  [X] Named pipe, mode 0644
#include "platform/fixture_files.h"

#include <sys/stat.h>

namespace plat {

bool makeNamedPipe(const char* path)
{
    return path && ::mkfifo(path, 0644) == 0;
}

} // namespace plat
