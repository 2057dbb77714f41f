// Stopping in the browser build: a page is closed by its tab and node's converter by its own
// process, neither of which reaches the program as a signal, so no stop is ever asked for.
//
// Implemented features:
//  [X] The stop flag, never set
//  [ ] Signals or console events (the page and node deliver none to the program)
#include "platform/stop.h"

namespace plat {

void watchForStop()
{
}

bool stopRequested()
{
    return false;
}

int stopExitStatus()
{
    return 0;
}

const char* stopCause()
{
    return "";
}

} // namespace plat
