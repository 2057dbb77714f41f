// What several benchmarks share: whole programs run to their end, their CPU time, and the plain
// fprintf OBJ writer the export is held against.
#pragma once

#include "model/mesh.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// User and system time of this process (RUSAGE_SELF) or of its finished children, in seconds.
inline double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a program (looked up on PATH) to its end, its standard output and error into logs.stdout
// and logs.stderr (both to /dev/null for an empty logs); true when it exited with status 0.
inline bool runProgram(std::vector<std::string> args, const std::string& logs = "")
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = logs.empty() ? "/dev/null" : logs + ".stdout";
    const std::string errors = logs.empty() ? "/dev/null" : logs + ".stderr";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The OBJ text written line by line with fprintf, as a plain converter writes it.
inline void writeObjWithFprintf(const Mesh& mesh, std::FILE* file)
{
    for (const VertexRecord& v : mesh.vertices)
        std::fprintf(file, "v %f %f %f\r\n", v.x, v.y, v.z);
    for (const VertexRecord& v : mesh.vertices)
        std::fprintf(file, "vt %f %f\r\n", v.u, 1.0 - v.v);
    for (const VertexRecord& v : mesh.vertices)
        std::fprintf(file, "vn %f %f %f\r\n", v.nx, v.ny, v.nz);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int a = mesh.indices[i] + 1, b = mesh.indices[i + 1] + 1, c = mesh.indices[i + 2] + 1;
        std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\r\n", a, a, a, b, b, b, c, c, c);
    }
}

} // namespace bench
