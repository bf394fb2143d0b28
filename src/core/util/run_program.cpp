// fork, exec and wait, with nothing between the caller's words and the program.
#include "core/util/run_program.h"

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace midi_pedal {

int RunProgram(const std::vector<std::string>& arguments)
{
    constexpr int NOT_STARTED = 127;
    if (arguments.empty())
        return NOT_STARTED;
    // Built before the fork, so the child has nothing to allocate; the pointers borrow the
    // caller's strings.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        return NOT_STARTED;
    if (child == 0) {
        execvp(argv[0], argv.data());
        // Reached only when exec fails; _exit skips the exit handlers and unflushed stdio buffers
        // inherited from the parent.
        _exit(NOT_STARTED);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return NOT_STARTED;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child killed by signal 9 gives 128 + 9 = 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : NOT_STARTED;
}

}  // namespace midi_pedal
