// Runs a program from a test through the shell, in the current folder, and gives back its exit
// status and what it printed.
#pragma once

#include "tests/temp_folder.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

struct CommandResult {
    int exitCode;
    std::string out;
    std::string err;
};

// The output is caught in files of the current folder (command.out, command.err).
inline CommandResult runCommand(const std::string& command)
{
    const int status = std::system((command + " >command.out 2>command.err").c_str());
    return CommandResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText("command.out"), readText("command.err")};
}
