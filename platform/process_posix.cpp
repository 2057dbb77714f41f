// Processes on POSIX: worker copies of the program started with posix_spawn, their output read
// through a pipe, and a watchdog on SIGALRM.
//
// Implemented features:
//  [X] The running program's own path (/proc/self/exe)
//  [X] A child started with arguments passed exactly as given (posix_spawn: no shell), its standard
//      output a pipe read here, its standard input /dev/null, its standard error shared
//  [X] A worker's own standard output written byte for byte (write, retried)
//  [X] Blocking reads of a child's output, retried when a signal interrupts them
//  [X] Ending a child at once (SIGKILL), waiting for it and its exit status
//  [X] A stop passed on to a child (SIGTERM)
//  [X] A watchdog that ends this process with a status after a number of seconds (alarm)
//  [ ] Fork without exec (never: a process with GL threads may not run code after fork but exec)
#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

struct ChildProcess {
    pid_t pid = -1;
    int output = -1; // the read end of the child's standard output
};

std::string runningProgramPath()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return "";
    path.resize(static_cast<std::size_t>(length));
    return path;
}

ChildProcess* startChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                                std::string& problem)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        problem = std::strerror(errno);
        return nullptr;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The child gets the write end as its standard output (dup2 clears close-on-exec there); every
    // other descriptor of ours is close-on-exec, so another child's pipe never stays open in it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        problem = std::strerror(failed);
        return nullptr;
    }
    return new ChildProcess{pid, ends[0]};
}

long long readChildOutput(ChildProcess* child, void* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(child->output, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

bool writeStandardOutput(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void endChildProcess(ChildProcess* child)
{
    ::kill(child->pid, SIGKILL);
}

void askChildToStop(ChildProcess* child)
{
    ::kill(child->pid, SIGTERM);
}

int waitChildProcess(ChildProcess* child)
{
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child->pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    ::close(child->output);
    delete child;
    return waited >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

volatile sig_atomic_t gWatchdogStatus = 1;

void watchdogFired(int)
{
    ::_exit(gWatchdogStatus);
}

} // namespace

void startWatchdog(unsigned seconds, int exitStatus)
{
    gWatchdogStatus = exitStatus;
    struct sigaction action {};
    action.sa_handler = watchdogFired;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(seconds);
}

} // namespace plat
