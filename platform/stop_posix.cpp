// Stopping on POSIX: SIGINT, SIGTERM and SIGHUP set the stop flag; a watching thread ends a
// program that has not ended by itself a few seconds later, removing its unfinished files first.
//
// Implemented features:
//  [X] The handler only stores the signal and writes one byte into a pipe (async-signal-safe)
//  [X] A watching thread reads the pipe: after a grace period, or at a second signal, it removes
//      the temporary files being written, says so, and ends the process with 128 + the signal's number
//  [X] Without a thread (none could start) the flag alone stops the program, at its own pace;
//      a second signal then ends it at once (a temporary file being written may stay)
//  [X] SIGXFSZ ignored: a write past the file-size limit fails with EFBIG and is reported
//  [ ] Signals other than these three (SIGQUIT keeps its core dump; SIGKILL cannot be caught)
#include "platform/stop.h"
#include "platform/files_internal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

// Time a program is given to end by itself after the first signal: a picture being drawn on
// every core under a sanitizer can take several seconds to reach the point where it stops.
constexpr int kGraceMilliseconds = 10000;

std::atomic<int> gSignal{0};
int gWake[2] = {-1, -1}; // the handler writes, the watching thread reads

void onSignal(int number)
{
    const int saved = errno;
    int expected = 0;
    if (!gSignal.compare_exchange_strong(expected, number) && gWake[1] < 0)
        ::_exit(128 + expected); // asked twice, and no thread watches: ended here, as it stands
    if (gWake[1] >= 0) {
        const char byte = static_cast<char>(number);
        [[maybe_unused]] const ssize_t put = ::write(gWake[1], &byte, 1);
    }
    errno = saved;
}

// Waits for the first signal, then for the grace period or a second signal, then ends the
// process with nothing unfinished left behind.
void watch()
{
    char byte;
    while (::read(gWake[0], &byte, 1) < 0 && errno == EINTR) {
    }
    struct pollfd again {gWake[0], POLLIN, 0};
    while (::poll(&again, 1, kGraceMilliseconds) < 0 && errno == EINTR) {
    }
    removeUnfinishedReplacements();
    char line[256];
    const int length = std::snprintf(line, sizeof line, "%s: stopped by %s: ended before the work under way, its files removed\n",
                                     program_invocation_short_name, stopCause());
    if (length > 0)
        [[maybe_unused]] const ssize_t put = ::write(STDERR_FILENO, line, std::min<std::size_t>(sizeof line - 1, length));
    ::_exit(stopExitStatus());
}

} // namespace

void watchForStop()
{
    ::signal(SIGXFSZ, SIG_IGN);
    if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) == 0) {
        // The reading end blocks; only the handler's end must never block.
        ::fcntl(gWake[0], F_SETFL, ::fcntl(gWake[0], F_GETFL) & ~O_NONBLOCK);
        try {
            std::thread(watch).detach();
        } catch (const std::system_error&) {
            ::close(gWake[0]);
            ::close(gWake[1]);
            gWake[0] = gWake[1] = -1; // the flag alone stops the program
        }
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

bool stopRequested()
{
    return gSignal.load(std::memory_order_relaxed) != 0;
}

int stopExitStatus()
{
    return 128 + gSignal.load();
}

const char* stopCause()
{
    switch (gSignal.load()) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "";
    }
}

} // namespace plat
