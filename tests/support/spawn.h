#pragma once
// Starts a program as a child process with its standard output and error on pipes, for
// the tests that run the window or brk-pedal as a process. Without the toolkit.

#include <map>
#include <string>
#include <vector>

struct SpawnedProgram {
    int pid = -1;
    int outFd = -1;  // the read ends, non-inheritable
    int errFd = -1;
};

// A value in `env` that removes the variable instead of setting it.
constexpr const char* UNSET_VARIABLE = "\x01(unset)";

// Runs `program` with `args`, this process's environment with `env` laid over it, and
// standard input from /dev/null. Throws std::runtime_error when the pipes cannot be made.
SpawnedProgram SpawnWithPipes(const std::string& program, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env);
