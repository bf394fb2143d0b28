// Child processes with their output on pipes.
#include "support/spawn.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

// The caller takes over the process and both read ends: it has to close the descriptors and wait
// for the pid. `program` must be a path, since execve does not search PATH.
SpawnedProgram SpawnWithPipes(const std::string& program, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env)
{
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps these ends out of executed programs; the copies dup2 makes on 1 and 2
    // lack the flag and survive.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto eq = text.find('=');
        environment[text.substr(0, eq)] = eq == std::string::npos ? "" : text.substr(eq + 1);
    }
    for (const auto& [name, value] : env) {
        if (value == UNSET_VARIABLE)
            environment.erase(name);
        else
            environment[name] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : environment)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    // The pointers refer into the strings, so the vector must not grow from here on.
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    SpawnedProgram spawned;
    spawned.pid = fork();
    if (spawned.pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held a write end, reading the pipe would never reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    spawned.outFd = outPipe[0];
    spawned.errFd = errPipe[0];
    return spawned;
}
