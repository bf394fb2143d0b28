// The handoff service's share of the event loop: however many second starts are waiting,
// one turn of the loop answers no more than a few of them, so that drawing and the presets
// handed over get their turn in between. All of them are answered in the end.
#include <glib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/handoff/handoff_protocol.h"
#include "app/handoff_service.h"
#include "harness/gui_harness.h"

using namespace midi_pedal;

namespace {

// A second start's request, sent whole before the service's loop runs at all.
int ConnectAndSend(const std::string& socketPath, const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    const std::string request = *EncodeHandoffRequest(path);
    EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    return fd;
}

TEST(HandoffServiceTurns, ABurstIsAnsweredAFewRequestsPerTurnOfTheLoop)
{
    const std::string socketPath = TestHome() + "/turns.socket";
    std::vector<std::string> answered;
    auto service = ServeHandoffs(socketPath, [&](const std::string& path, const std::string&) {
        answered.push_back(path);
        return HandoffReply::ok;
    });
    ASSERT_TRUE(service);

    // As many waiting at once as the service serves at once, twice over.
    constexpr int WAVES = 2;
    constexpr int REQUESTS = static_cast<int>(HANDOFF_MAX_CONNECTIONS);
    std::size_t mostInOneTurn = 0;
    int turns = 0;
    for (int wave = 0; wave < WAVES; ++wave) {
        std::vector<int> clients;
        for (int i = 0; i < REQUESTS; ++i)
            clients.push_back(ConnectAndSend(socketPath, "/presets/" + std::to_string(wave * REQUESTS + i) + ".mxs"));
        const std::size_t wanted = static_cast<std::size_t>((wave + 1) * REQUESTS);
        for (; answered.size() < wanted && turns < 10000; ++turns) {
            const std::size_t before = answered.size();
            g_main_context_iteration(nullptr, TRUE);
            mostInOneTurn = std::max(mostInOneTurn, answered.size() - before);
        }
        for (int fd : clients)
            close(fd);
    }
    EXPECT_EQ(answered.size(), static_cast<std::size_t>(WAVES * REQUESTS));
    EXPECT_GT(mostInOneTurn, 0u);
    EXPECT_LE(mostInOneTurn, static_cast<std::size_t>(HANDOFF_REQUESTS_PER_TURN));
    EXPECT_EQ(answered.front(), "/presets/0.mxs");
}

}  // namespace
