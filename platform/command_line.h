// The command line: the arguments the program was started with, as its paths are spelled.
//
// Implemented features:
//  [X] POSIX: main's arguments as they are (bytes, no conversion)
//  [X] Win32: the process's own command line (GetCommandLineW), split as CommandLineToArgvW splits
//      it (quotes, spaces, backslashes before quotes), each argument in the ANSI code page
//  [X] Win32: standard output and error that lead nowhere (a GUI program started from a console)
//      attached to the starting process's console (AttachConsole(ATTACH_PARENT_PROCESS))
//  [ ] Arguments that the ANSI code page cannot hold (a '?' stands for each such character)
//  [X] The arguments every program reads alike: -h/--help, --version, "--" (command_line_options.cpp)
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

// What an argument is to every program: "-h" or "--help", "--version", or "--", which ends the
// options; another option (a '-' and more), left to the program; or an operand (a path, "-"
// alone, and every argument after "--").
enum class ArgumentKind { Help, Version, EndOfOptions, Option, Operand };
// The kind of argument; optionsDone tells whether a "--" came before it.
ArgumentKind argumentKind(const std::string& argument, bool optionsDone);

} // namespace plat
