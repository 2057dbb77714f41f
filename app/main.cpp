// The viewer's entry point: the paths (and options) it is given, or none for the Content folder.
#include "app/main_window.h"
#include "platform/command_line.h"

int main(int argc, char** argv)
{
    return runViewer(plat::programArguments(argc, argv));
}
