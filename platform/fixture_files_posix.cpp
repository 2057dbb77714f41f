// Fixture files on POSIX systems: named pipes with mkfifo, tmpfs mounts on Linux.
//
// Implemented features:
//  [X] Named pipe, mode 0644
//  [X] Root test (effective user 0), tmpfs of a given size over a folder, unmount
#include "platform/fixture_files.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool makeNamedPipe(const char* path)
{
    return path && ::mkfifo(path, 0644) == 0;
}

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

bool mountSmallFileSystem(const char* folder, unsigned long bytes, std::string& why)
{
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder, "tmpfs", 0, options.c_str()) == 0)
        return true;
    why = std::strerror(errno);
    return false;
}

bool unmountFileSystem(const char* folder, std::string& why)
{
    if (::umount(folder) == 0)
        return true;
    why = std::strerror(errno);
    return false;
}

} // namespace plat
