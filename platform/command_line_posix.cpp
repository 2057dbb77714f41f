// The command line on POSIX systems: main's arguments, which are already the file system's bytes.
//
// Implemented features:
//  [X] Every argument after the program's name, unchanged
#include "platform/command_line.h"

namespace plat {

std::vector<std::string> programArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

void attachParentConsole()
{
}

} // namespace plat
