// Handoff connections as GLib sources: a descriptor watch and a time limit each.
#include "app/handoff_service.h"

#include <glib-unix.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <list>

#include "core/handoff/handoff_socket.h"

namespace midi_pedal {

namespace {

// Accepted per wake-up: more would only end the oldest at once.
constexpr int ACCEPTS_PER_WAKE_UP = static_cast<int>(HANDOFF_MAX_CONNECTIONS);
// Below the toolkit's drawing and its idle work (the presets handed over are loaded there):
// the service listens again only once those are done.
constexpr gint RESUME_PRIORITY = G_PRIORITY_LOW;

class SocketHandoffService;

struct Connection {
    SocketHandoffService* service = nullptr;
    int fd = -1;
    guint watch = 0;
    guint timer = 0;
    HandoffRequestReader reader;
};

class SocketHandoffService final : public HandoffService {
public:
    SocketHandoffService(std::string socketPath, int listenFd, HandoffAnswer answer)
        : socketPath(std::move(socketPath)), listenFd(listenFd), answer(std::move(answer))
    {
        struct stat info {};
        if (stat(this->socketPath.c_str(), &info) == 0)
            socketInode = info.st_ino;
        Listen();
    }

    ~SocketHandoffService() override
    {
        if (resumeSource)
            g_source_remove(resumeSource);
        if (listenWatch)
            g_source_remove(listenWatch);
        while (!connections.empty())
            Drop(connections.front().get());
        close(listenFd);
        // Only our own socket: after a crash of ours, another instance may own the path.
        struct stat info {};
        if (socketInode != 0 && stat(socketPath.c_str(), &info) == 0 && info.st_ino == socketInode)
            unlink(socketPath.c_str());
    }

    std::size_t OpenConnections() const override { return connections.size(); }

private:
    void Listen() { listenWatch = g_unix_fd_add(listenFd, G_IO_IN, OnListenReady, this); }

    // The sockets stay as they are (the kernel queues whoever comes meanwhile); only their
    // watches go, since a ready descriptor would otherwise win every turn of the loop.
    void Pause()
    {
        g_source_remove(listenWatch);
        listenWatch = 0;
        for (const auto& connection : connections)
            if (connection->watch) {
                g_source_remove(connection->watch);
                connection->watch = 0;
            }
        resumeSource = g_idle_add_full(RESUME_PRIORITY, OnResume, this, nullptr);
    }

    static gboolean OnResume(gpointer self)
    {
        auto* service = static_cast<SocketHandoffService*>(self);
        service->resumeSource = 0;
        service->answeredThisTurn = 0;
        service->Listen();
        for (const auto& connection : service->connections)
            connection->watch = g_unix_fd_add(connection->fd, G_IO_IN, OnConnectionReady, connection.get());
        return G_SOURCE_REMOVE;
    }

    bool Paused() const { return resumeSource != 0; }

    static gboolean OnListenReady(gint, GIOCondition, gpointer self)
    {
        auto* service = static_cast<SocketHandoffService*>(self);
        service->AcceptWaiting();
        return G_SOURCE_CONTINUE;  // a pause removes the watch itself
    }

    static gboolean OnConnectionReady(gint, GIOCondition, gpointer data)
    {
        auto* connection = static_cast<Connection*>(data);
        connection->service->Read(connection);
        return G_SOURCE_CONTINUE;  // Read removes the watch itself when it ends the connection
    }

    static gboolean OnConnectionTimeout(gpointer data)
    {
        auto* connection = static_cast<Connection*>(data);
        connection->timer = 0;  // ends with this return
        connection->service->Drop(connection);
        return G_SOURCE_REMOVE;
    }

    void AcceptWaiting()
    {
        for (int i = 0; i < ACCEPTS_PER_WAKE_UP; ++i) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            if (connections.size() >= HANDOFF_MAX_CONNECTIONS)
                Drop(connections.front().get());
            auto connection = std::make_unique<Connection>();
            connection->service = this;
            connection->fd = fd;
            if (!Paused())
                connection->watch = g_unix_fd_add(fd, G_IO_IN, OnConnectionReady, connection.get());
            connection->timer = g_timeout_add(HANDOFF_CONNECTION_TIMEOUT_MS, OnConnectionTimeout, connection.get());
            connections.push_back(std::move(connection));
        }
    }

    void Read(Connection* connection)
    {
        // Never more than a request can hold: anything beyond it refuses the request.
        char buffer[HANDOFF_MAX_REQUEST_BYTES + 1];
        for (;;) {
            const ssize_t n = recv(connection->fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0) {  // the peer left before its request was complete, or failed
                Drop(connection);
                return;
            }
            const HandoffRequestReader::State state = connection->reader.Feed(buffer, static_cast<std::size_t>(n));
            if (state == HandoffRequestReader::State::refused) {
                Drop(connection);
                return;
            }
            if (state == HandoffRequestReader::State::complete) {
                const HandoffRequestReader& request = connection->reader;
                const std::string reply = HandoffReplyText(answer(request.Path(), request.Token()));
                // A few bytes into an empty socket buffer; a peer that is gone gets nothing.
                send(connection->fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                Drop(connection);
                if (++answeredThisTurn >= HANDOFF_REQUESTS_PER_TURN && !Paused())
                    Pause();
                return;
            }
        }
    }

    void Drop(Connection* connection)
    {
        if (connection->watch)
            g_source_remove(connection->watch);
        if (connection->timer)
            g_source_remove(connection->timer);
        close(connection->fd);
        connections.remove_if([connection](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
    }

    std::string socketPath;
    ino_t socketInode = 0;
    int listenFd;
    guint listenWatch = 0;
    guint resumeSource = 0;  // while paused
    int answeredThisTurn = 0;
    HandoffAnswer answer;
    std::list<std::unique_ptr<Connection>> connections;
};

}  // namespace

std::unique_ptr<HandoffService> ServeHandoffs(const std::string& socketPath, HandoffAnswer answer)
{
    const int listenFd = ListenForHandoffs(socketPath);
    if (listenFd < 0)
        return nullptr;
    return std::make_unique<SocketHandoffService>(socketPath, listenFd, std::move(answer));
}

}  // namespace midi_pedal
