// The viewer's entry point: the paths (and options) it is given, or none for the Content folder.
#include "app/main_window.h"
#include "platform/command_line.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = plat::programArguments(argc, argv);
    // Typed in a console: help, the version, usage errors and problems are printed there too.
    if (!arguments.empty())
        plat::attachParentConsole();
    return runViewer(arguments);
}
