// Stopping on Windows: Ctrl+C, Ctrl+Break and a closed console set the stop flag; the console's
// handler thread then gives the program a few seconds to end by itself, and ends it otherwise,
// its unfinished files removed first (a closed console ends the process when the handler returns).
//
// Implemented features:
//  [X] SetConsoleCtrlHandler for CTRL_C_EVENT, CTRL_BREAK_EVENT and CTRL_CLOSE_EVENT
//  [X] Exit status STATUS_CONTROL_C_EXIT (0xC000013A), as for a program Ctrl+C ends
//  [X] The handler waits on the system's own thread, so the program's threads run on meanwhile
//  [ ] Log-off and shut-down events (delivered only to services)
#include "platform/stop.h"
#include "platform/files_internal.h"

#include <windows.h>

#include <atomic>

namespace plat {

namespace {

constexpr DWORD kGraceMilliseconds = 3000; // within the five seconds a closed console allows
constexpr DWORD kStatusControlCExit = 0xC000013AUL;

std::atomic<DWORD> gEvent{~0UL};
std::atomic<bool> gRequested{false};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    const bool first = !gRequested.exchange(true);
    if (first) {
        gEvent = event;
        Sleep(kGraceMilliseconds); // the program ends meanwhile if it can
    }
    removeUnfinishedReplacements();
    ExitProcess(kStatusControlCExit);
}

} // namespace

void watchForStop()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool stopRequested()
{
    return gRequested.load(std::memory_order_relaxed);
}

int stopExitStatus()
{
    return static_cast<int>(kStatusControlCExit);
}

const char* stopCause()
{
    switch (gEvent.load()) {
    case CTRL_C_EVENT: return "Ctrl+C";
    case CTRL_BREAK_EVENT: return "Ctrl+Break";
    case CTRL_CLOSE_EVENT: return "the console closed";
    default: return "";
    }
}

} // namespace plat
