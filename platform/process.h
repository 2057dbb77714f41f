// Processes: worker copies of the running program whose standard output this process reads, and a
// watchdog that ends a process that has run too long.
//
// Implemented features:
//  [ ] The running program's own path (POSIX: /proc/self/exe; Win32: GetModuleFileNameA)
//  [ ] A child started with arguments passed exactly as given (Win32: quoted as CommandLineToArgv
//      reads them), its standard output a pipe read here, its standard error shared
//  [ ] A worker's own standard output written byte for byte
//  [ ] Blocking reads of a child's output (one reader per child, so no poll across pipes is needed)
//  [ ] Ending a child at once, waiting for it and its exit status
//  [ ] A stop passed on to a child
//  [ ] A watchdog that ends this process with a status after a number of seconds
//  [ ] Fork without exec (never: a process with GL threads may not run code after fork but exec)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// The path of the running executable, for starting workers of the same program; "" when unknown.
std::string runningProgramPath();

struct ChildProcess;
// Starts program with arguments (not including the program itself); its standard output is a pipe
// this process reads with readChildOutput, its standard input empty, its standard error this
// process's. Null on failure, with problem set to the system's reason.
ChildProcess* startChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                                std::string& problem);
// Blocks until some of the child's output is there: the number of bytes read into buffer, 0 once
// the child has closed its output (ended), -1 on a failed read.
long long readChildOutput(ChildProcess* child, void* buffer, std::size_t size);
// Ends the child at once, whatever it is doing; waitChildProcess must still be called.
void endChildProcess(ChildProcess* child);
// Passes a stop on to the child (platform/stop.h), which removes what it was writing and ends:
// POSIX sends it SIGTERM; on Windows the console's events reach the child, which shares the
// console, already.
void askChildToStop(ChildProcess* child);
// Waits until the child has ended and frees it: its exit status, or -1 when it did not exit by
// itself (killed, crashed).
int waitChildProcess(ChildProcess* child);

// Writes all of data to this process's standard output, unbuffered and byte for byte (binary on
// Windows), for a worker's records to the process that reads them. False when a write fails.
bool writeStandardOutput(const void* data, std::size_t size);

// Ends this process with exitStatus once seconds have passed (for a picture that must never hang
// its caller). Armed once per process.
void startWatchdog(unsigned seconds, int exitStatus);

} // namespace plat
