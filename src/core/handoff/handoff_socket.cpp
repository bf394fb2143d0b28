// Socket set-up and the second start's blocking exchange.
#include "core/handoff/handoff_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/util/runtime_dir.h"

namespace midi_pedal {

namespace {

// Second starts arriving at once wait in the kernel's queue until the loop accepts them.
constexpr int LISTEN_BACKLOG = 16;
// The longest reply there is ("closing"), with room to notice anything longer.
constexpr std::size_t REPLY_READ_LIMIT = 8;

// Closes the descriptor when the exchange ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd >= 0)
                close(fd);
            fd = other.Release();
        }
        return *this;
    }
    int Get() const { return fd; }
    int Release()
    {
        const int released = fd;
        fd = -1;
        return released;
    }

private:
    int fd;
};

// The socket's address. A path too long for an address is reached through this process's
// descriptor of its folder ("/proc/self/fd/<n>/<name>"), which `folder` keeps open until the
// socket is bound or connected: the kernel resolves it to the same file.
bool MakeAddress(const std::string& path, sockaddr_un& address, Descriptor& folder)
{
    std::string reachable = path;
    if (!FitsSocketAddress(path)) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        folder = Descriptor(open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0)
            return false;
        reachable = "/proc/self/fd/" + std::to_string(folder.Get()) + path.substr(slash);
        if (!FitsSocketAddress(reachable))
            return false;
    }
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, reachable.c_str(), reachable.size() + 1);
    return true;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

int ListenForHandoffs(const std::string& path)
{
    sockaddr_un address{};
    Descriptor folder(-1);
    if (!MakeAddress(path, address, folder))
        return -1;
    Descriptor socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socketFd.Get() < 0)
        return -1;
    unlink(path.c_str());
    // The socket file takes its mode from the umask when bound: nobody else may connect.
    const mode_t previous = umask(077);
    const int bound = bind(socketFd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(previous);
    if (bound != 0 || listen(socketFd.Get(), LISTEN_BACKLOG) != 0)
        return -1;
    return socketFd.Release();
}

std::optional<HandoffReply> RequestHandoff(const std::string& socketPath, const std::string& utf8Path, int timeoutMs,
                                           const std::string& token)
{
    const std::optional<std::string> request = EncodeHandoffRequest(utf8Path, token);
    sockaddr_un address{};
    Descriptor folder(-1);
    if (!request || !MakeAddress(socketPath, address, folder))
        return std::nullopt;
    Descriptor socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socketFd.Get() < 0)
        return std::nullopt;
    // Bounds connect() too, should the running instance's queue be full.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(socketFd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(socketFd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    // MSG_NOSIGNAL: a peer that hangs up must not end this process with SIGPIPE.
    if (send(socketFd.Get(), request->data(), request->size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request->size()))
        return std::nullopt;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    char buffer[REPLY_READ_LIMIT];
    for (;;) {
        pollfd ready{socketFd.Get(), POLLIN, 0};
        const int polled = poll(&ready, 1, RemainingMs(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        const ssize_t n = recv(socketFd.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return ParseHandoffReply(reply);
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > REPLY_READ_LIMIT)
            return std::nullopt;
    }
}

}  // namespace midi_pedal
