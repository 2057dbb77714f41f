// The command line: the arguments the program was started with, as its paths are spelled.
//
// Implemented features:
//  [X] POSIX: main's arguments as they are (bytes, no conversion)
//  [X] Win32: the process's own command line (GetCommandLineW), split as CommandLineToArgvW splits
//      it (quotes, spaces, backslashes before quotes), each argument in the ANSI code page
//  [X] Win32: standard output and error that lead nowhere (a GUI program started from a console)
//      attached to the starting process's console (AttachConsole(ATTACH_PARENT_PROCESS))
//  [ ] Arguments that the ANSI code page cannot hold (a '?' stands for each such character)
#pragma once

#include <string>
#include <vector>

namespace plat {

// The arguments after the program's own name. argc and argv are main's; the Win32 backend reads
// the process's command line instead, as Windows passes it.
std::vector<std::string> programArguments(int argc, char** argv);
// For a program given arguments (typed in a console): where standard output or error leads
// nowhere (Windows gives a GUI program none), they are joined to the console of the process that
// started the program, if it has one. Streams that lead somewhere (a terminal, a pipe, a file)
// stay as they are; on POSIX nothing changes.
void attachParentConsole();

} // namespace plat
