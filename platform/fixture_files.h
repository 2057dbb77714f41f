// Files of kinds a program never writes but test content needs: named pipes. Only fixture
// generators and tests use this service.
//
// Implemented features:
//  [X] Named pipe (FIFO) at a path (POSIX)
//  [ ] Named pipes on Windows (they live in \\.\pipe\, not in folders): reported as not made
#pragma once

namespace plat {

// Makes a named pipe at path (a local path as the system spells it); false when it cannot be made
// or the system has no pipes in folders.
bool makeNamedPipe(const char* path);

} // namespace plat
