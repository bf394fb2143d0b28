#pragma once
// An X server of a test's own for the real program run as a process: the keys the test
// presses reach that program's windows and no other test's, and the windows on it are the
// test's alone. Driven with xdotool.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>

#include "harness/gui_harness.h"
#include "support/spawn.h"

class OwnDisplay {
public:
    OwnDisplay()
    {
        // -displayfd: the server writes its display number once it accepts connections.
        server = SpawnWithPipes("/usr/bin/Xvfb",
                                {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EVENT_DEADLINE_MS);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{server.outFd, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char c = 0;
            if (read(server.outFd, &c, 1) != 1)
                break;
            number += c;
        }
        if (!number.empty() && number.back() == '\n')
            name = ":" + number.substr(0, number.size() - 1);
    }

    ~OwnDisplay()
    {
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            waitpid(server.pid, nullptr, 0);
        }
        for (const int fd : {server.outFd, server.errFd})
            if (fd >= 0)
                close(fd);
    }

    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const std::string& Name() const { return name; }

    // The environment to run the real program in on this display: the virtual unit preloaded,
    // and `home` its home, with the configuration, state and cache folders in it.
    std::map<std::string, std::string> ProgramEnvironment(const std::string& home) const
    {
        auto env = VirtualUnitEnvironment();
        env["DISPLAY"] = name;
        env["HOME"] = home;
        env["XDG_CONFIG_HOME"] = home + "/.config";
        env["XDG_STATE_HOME"] = home + "/.local/state";
        env["XDG_CACHE_HOME"] = home + "/.cache";
        return env;
    }

    // xdotool on this display; its output.
    std::string Xdotool(const std::string& arguments) const
    {
        return CommandOutput("DISPLAY=" + name + " xdotool " + arguments + " 2>/dev/null");
    }

    // The mapped windows of process `pid`: their ids and titles.
    std::map<std::string, std::string> WindowsOf(int pid) const
    {
        std::map<std::string, std::string> windows;
        std::istringstream ids(Xdotool("search --onlyvisible --pid " + std::to_string(pid)));
        for (std::string id; std::getline(ids, id);) {
            std::string title = Xdotool("getwindowname " + id);
            while (!title.empty() && title.back() == '\n')
                title.pop_back();
            windows[id] = title;
        }
        return windows;
    }

    std::string WindowTitled(int pid, const std::string& title) const
    {
        for (const auto& [id, name] : WindowsOf(pid))
            if (name == title)
                return id;
        return "";
    }

    // The id of `program`'s window titled `title` once it is mapped; "" when the program ends
    // first or `timeoutMs` passes.
    std::string WaitForWindowTitled(ChildProgram& program, const std::string& title, int timeoutMs) const
    {
        std::string window;
        WaitUntil([&] { return !(window = WindowTitled(program.Pid(), title)).empty() || !program.Running(); },
                  timeoutMs);
        return window;
    }

private:
    SpawnedProgram server;
    std::string name;
};
