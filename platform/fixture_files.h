// Files and folders of kinds a program never makes but test content needs: named pipes, and a
// small file system mounted over a folder to fill it. Only fixture generators and tests use this
// service.
//
// Implemented features:
//  [X] Named pipe (FIFO) at a path (POSIX)
//  [X] Whether the program runs as root, and a size-limited tmpfs over a folder and its unmounting (Linux, root)
//  [ ] Windows: named pipes live in \\.\pipe\, not in folders, and there is no tmpfs: reported as not made
#pragma once

#include <string>

namespace plat {

// Makes a named pipe at path (a local path as the system spells it); false when it cannot be made
// or the system has no pipes in folders.
bool makeNamedPipe(const char* path);

// True when the program may mount file systems (root on Linux).
bool runsAsRoot();

// Mounts an empty in-memory file system holding at most bytes over the folder; false, with the
// system's reason in why, when it cannot.
bool mountSmallFileSystem(const char* folder, unsigned long bytes, std::string& why);
// Unmounts what mountSmallFileSystem mounted there; false, with the reason in why, when it cannot.
bool unmountFileSystem(const char* folder, std::string& why);

} // namespace plat
