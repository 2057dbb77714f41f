// The viewer's entry point. The command line is not read: everything comes from "Content\".
#include "app/main_window.h"

int main()
{
    return runViewer();
}
