// What one client does costs that client, never the others nor the server: a chat or avatar
// flood slows its sender instead of overflowing the receivers, requests the server ignores
// fill no log and never block the loop on a log nobody reads, a connect storm finds room to
// wait in the listen queue and is taken in one go. Real sockets on 127.0.0.1.
#include "lobby_fixture.h"

#include "testserver/listener.h"
#include "testserver/lobby_packets.h"
#include "testserver/protocol.h"
#include "testserver/server_log.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace servertest;

namespace {

using Clock = std::chrono::steady_clock;

ServerConfig Config() {
    ServerConfig config = lobbytest::Config();
    // The readers here answer pings only between their reads.
    config.pingIntervalMs = 60000;
    return config;
}

// A client that reads what the server sends at 50 kB/s through a small receive buffer, so
// whatever it has not read yet waits in the server's queue. It counts the packets by command.
class ModestReader {
public:
    static constexpr std::size_t kBytesPerTick = 1000;
    static constexpr int kTickMs = 20;

    explicit ModestReader(std::unique_ptr<RawClient> client) : client_(std::move(client)) {}

    void Tick() { Take(client_->Read(kBytesPerTick, 0)); }

    // Reads on as fast as the packets come until one with `command`; false when none comes.
    bool ReadUntil(std::uint16_t command, int timeoutMs) {
        const int before = Count(command);
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Count(command) == before && Clock::now() < end && !client_->Ended())
            Take(client_->Read(1 << 16, 50));
        return Count(command) > before;
    }

    RawClient& Client() { return *client_; }
    std::size_t Bytes() const { return bytes_; }
    int Count(std::uint16_t command) const {
        const auto found = counts_.find(command);
        return found == counts_.end() ? 0 : found->second;
    }

private:
    void Take(const std::string& bytes) {
        bytes_ += bytes.size();
        input_ += bytes;
        while (input_.size() >= 8) {
            const std::uint32_t length = testsupport::BodyU32(input_, 0) & 0xFFFFFF;
            if (length < 8 || input_.size() < length) return;
            ++counts_[testsupport::BodyU16(input_, 4)];
            input_.erase(0, length);
        }
    }

    std::unique_ptr<RawClient> client_;
    std::string input_;
    std::size_t bytes_ = 0;
    std::map<std::uint16_t, int> counts_;
};

std::unique_ptr<RawClient> Reader(std::uint16_t port, const std::string& name) {
    auto client = std::make_unique<RawClient>(port, 8192);
    EXPECT_EQ(client->LogIn(name, name), kLoginOk) << name;
    EXPECT_EQ(client->ReadPacket().command, NET_ACCOUNT_INFO) << name;
    EXPECT_EQ(client->ReadPacket().command, NET_SERVER_INFO) << name;
    return client;
}

std::unique_ptr<RawClient> InLobby(std::uint16_t port, const std::string& name) {
    auto client = Reader(port, name);
    client->Send(NET_LOBBY_ENUM_REQ, {});
    EXPECT_EQ(client->ReadPacketSkippingPings().command, NET_LOBBY_INFO) << name;
    return client;
}

// A raw client seated at `table` and in its waiting room.
std::unique_ptr<RawClient> Seated(std::uint16_t port, const std::string& name, std::uint16_t table,
                                  std::uint8_t seat) {
    auto client = InLobby(port, name);
    client->Send(NET_JOIN_REQ, lobbytest::JoinBody(table, seat));
    while (true) {
        const WirePacket packet = client->ReadPacketSkippingPings();
        if (!packet.ok) {
            ADD_FAILURE() << name << ": no join result";
            return client;
        }
        if (packet.command == NET_JOIN_RESULT) break;
    }
    client->Send(NET_WAIT_ENTER, {});
    while (true) {
        const WirePacket packet = client->ReadPacketSkippingPings();
        if (!packet.ok) {
            ADD_FAILURE() << name << ": no seat list";
            return client;
        }
        if (packet.command == NET_WAIT_SEAT_LIST) break;
    }
    return client;
}

// The sender writes `flood` over and over for `ms` while the readers read at their modest
// rate; what the sender got written goes to `sent`.
void FloodWhileReading(RawClient& sender, const std::string& flood,
                       std::vector<ModestReader>& readers, int ms, std::size_t& sent) {
    std::atomic<bool> done{false};
    std::atomic<std::size_t> written{0};
    std::thread writer([&] {
        while (!done) {
            // Whatever does not go within the time is dropped: the next round starts anew.
            if (sender.Write(flood, 50)) written += flood.size();
        }
    });
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        for (ModestReader& reader : readers)
            reader.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(ModestReader::kTickMs));
    }
    done = true;
    writer.join();
    sent = written;
}

struct FloodCase {
    const char* name;
    bool lobby; // the readers look at the lobby; else one reader sits at the sender's table
    std::uint16_t command;
    std::string body;
    std::uint16_t fanned; // what the readers get of it
};

void PrintTo(const FloodCase& c, std::ostream* os) {
    *os << c.name;
}

class FanOutFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(FanOutFlood, SlowsTheSenderAndDropsNoReader) {
    const FloodCase& c = GetParam();
    ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    std::unique_ptr<RawClient> sender;
    std::vector<ModestReader> readers;
    if (c.lobby) {
        sender = InLobby(port, "alice");
        for (const char* name : {"bob", "carol", "dave", "erin", "frank"})
            readers.emplace_back(InLobby(port, name));
    } else {
        sender = Seated(port, "alice", 5, 0);
        readers.emplace_back(Seated(port, "bob", 5, 1));
    }
    const std::string packet = FramePacketBytes(c.command, c.body);
    std::string flood;
    while (flood.size() < 64 * 1024)
        flood += packet;

    std::size_t sent = 0;
    FloodWhileReading(*sender, flood, readers, 1000, sent);

    const ServerStats& stats = server->Stats();
    EXPECT_EQ(stats.droppedOverflow, 0u) << "a reader paid for the sender's flood";
    EXPECT_GT(stats.fanOutPauses, 0u) << "the sender was never slowed down";
    for (ModestReader& reader : readers) {
        EXPECT_FALSE(reader.Client().Ended());
        EXPECT_GT(reader.Count(c.fanned), 0) << "the fan-out itself still works";
        // What the server fanned out is bounded by the sender's budget, not by its flood.
        EXPECT_LT(reader.Bytes(), sent / 4);
        // The reader is served as before: it reads on (fast now) to its lobby answer.
        reader.Client().Send(NET_LOBBY_ENUM_REQ, {});
        EXPECT_TRUE(reader.ReadUntil(NET_LOBBY_INFO, 5000));
    }
}

std::string AvatarBody(std::size_t pictureBytes) {
    std::string body(4, '\0');
    body[0] = static_cast<char>(kIconTypeJpeg);
    body[2] = static_cast<char>(pictureBytes & 0xFF);
    body[3] = static_cast<char>(pictureBytes >> 8);
    return body + std::string(pictureBytes, '\x5A');
}

INSTANTIATE_TEST_SUITE_P(
    OwnCosts, FanOutFlood,
    ::testing::Values(FloodCase{"LobbyChat", true, NET_LOBBY_CHAT_SEND,
                                lobbytest::ChatBody(std::string(250, 'x')), NET_LOBBY_CHAT},
                      FloodCase{"TableChat", false, NET_TABLE_CHAT_SEND,
                                lobbytest::ChatBody(std::string(250, 'y')), NET_CHAT_LINE},
                      FloodCase{"Avatars", false, NET_AVATAR_SET, AvatarBody(20000),
                                NET_PLAYER_ICON}),
    [](const ::testing::TestParamInfo<FloodCase>& flood) { return std::string(flood.param.name); });

// Everything the pipe holds now.
std::string DrainPipe(int fd) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(OwnCosts, IgnoredRequestsFillNoLogAndALogNobodyReadsBlocksNothing) {
    int log[2];
    ASSERT_EQ(pipe2(log, O_CLOEXEC | O_NONBLOCK), 0);
    // A small pipe nobody reads until the end: a log that only blocks would stop the server.
    fcntl(log[1], F_SETPIPE_SZ, 4096);
    std::string text;
    {
        ServerConfig config = Config();
        Server server(config);
        server.SetLogging(true);
        server.SetLogDescriptor(log[1]);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        std::thread loop([&] { server.Run(); });
        const std::uint16_t port = server.GamePort();

        // 20,000 kick requests from a client at no table: each one is ignored.
        auto flooder = std::make_unique<RawClient>(port);
        ASSERT_EQ(flooder->LogIn("alice", "alice"), kLoginOk);
        std::string flood;
        for (int i = 0; i < 20000; ++i)
            flood += FramePacketBytes(NET_KICK_REQ, lobbytest::U16Body(1234));
        EXPECT_TRUE(flooder->Write(flood, 5000));
        // The loop is still there for everybody else, at once.
        const auto asked = Clock::now();
        RawClient late(port);
        EXPECT_FALSE(late.Hello().empty()) << "no hello for a new client";
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
        // Once its lobby answer comes, the server has handled the whole flood.
        flooder->Send(NET_LOBBY_ENUM_REQ, {});
        bool answered = false;
        for (int i = 0; i < 10 && !answered; ++i) {
            const WirePacket p = flooder->ReadPacketSkippingPings(true, 5000);
            answered = p.ok && p.command == NET_LOBBY_INFO;
        }
        EXPECT_TRUE(answered);
        flooder.reset();
        EXPECT_TRUE(WaitUntil([&] { return server.Log().LeftOut() >= 19000; }, 5000));
        // The flooder's end is logged with what was left out of the log.
        EXPECT_TRUE(WaitUntil(
            [&] {
                text += DrainPipe(log[0]);
                return text.find("log lines left out") != std::string::npos;
            },
            5000));

        server.Stop();
        // A loop stuck in a write to the pipe would never see the stop: read for it.
        std::atomic<bool> joined{false};
        std::thread reader([&] {
            while (!joined) {
                text += DrainPipe(log[0]);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        loop.join();
        joined = true;
        reader.join();
    }
    text += DrainPipe(log[0]);
    close(log[0]);
    close(log[1]);
    EXPECT_LE(CountOf(text, "command 1511 ignored"), 30) << "lines of one client's requests";
    EXPECT_GE(CountOf(text, "command 1511 ignored"), 1);
    EXPECT_LE(text.size(), 16u * 1024) << text.substr(0, 2000);
}

TEST(OwnCosts, TheLogDropsWhatItsDescriptorDoesNotTakeAndSaysSo) {
    int log[2];
    ASSERT_EQ(pipe2(log, O_CLOEXEC | O_NONBLOCK), 0);
    fcntl(log[1], F_SETPIPE_SZ, 4096);
    EventLoop loop;
    {
        ServerLog serverLog(true, log[1]);
        serverLog.Attach(&loop);
        const std::string line(100, 'z');
        const auto start = Clock::now();
        for (int i = 0; i < 2000; ++i)
            serverLog.Line(line);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        // The pipe took what it holds; the buffer holds its share; the rest is dropped.
        EXPECT_GT(serverLog.Dropped(), 0u);
        EXPECT_LE(serverLog.PendingBytes(), ServerLog::kMaxPendingBytes);
        const std::uint64_t dropped = serverLog.Dropped();

        // As the pipe is read, the loop sends the rest; the next line tells the loss.
        std::string text;
        std::function<void()> read = [&] {
            text += DrainPipe(log[0]);
            if (serverLog.PendingBytes() == 0) return loop.Stop();
            loop.StartTimer(std::chrono::milliseconds(1), read);
        };
        loop.StartTimer(std::chrono::milliseconds(1), read);
        loop.StartTimer(std::chrono::seconds(5), [&] { loop.Stop(); });
        loop.Run();
        EXPECT_EQ(serverLog.PendingBytes(), 0u);
        serverLog.Line("after");
        text += DrainPipe(log[0]);
        EXPECT_NE(text.find(std::to_string(dropped) + " log lines dropped"), std::string::npos);
        EXPECT_NE(text.find("testserver: after\n"), std::string::npos);
        EXPECT_EQ(static_cast<std::uint64_t>(CountOf(text, line)), 2000u - dropped);
        serverLog.Attach(nullptr);
    }
    close(log[0]);
    close(log[1]);
}

// Non-blocking connects to 127.0.0.1:port; the descriptors, -1 where a socket failed.
std::vector<int> ConnectMany(std::uint16_t port, int count) {
    std::vector<int> fds;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0) connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fds.push_back(fd);
    }
    return fds;
}

// How many of the sockets are ready for `events` within the time.
int ReadyWithin(const std::vector<int>& fds, short events, int ms) {
    std::vector<pollfd> waiting;
    for (int fd : fds)
        waiting.push_back({fd, events, 0});
    int ready = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!waiting.empty()) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (left <= 0 || poll(waiting.data(), waiting.size(), left) <= 0) break;
        std::vector<pollfd> still;
        for (const pollfd& p : waiting) {
            if (p.revents & events)
                ++ready;
            else
                still.push_back({p.fd, events, 0});
        }
        waiting.swap(still);
    }
    return ready;
}

void CloseAll(const std::vector<int>& fds) {
    for (int fd : fds)
        if (fd >= 0) close(fd);
}

TEST(OwnCosts, AThousandWaitingConnectsAreCompleteAndTakenInOneGo) {
    constexpr int kClients = 1000;
    EventLoop loop;
    Listener listener(loop);
    int accepted = 0;
    std::string error;
    ASSERT_TRUE(listener.Open(
        0,
        [&](int fd) {
            ++accepted;
            close(fd);
        },
        error))
        << error;
    // Nobody accepts yet: the kernel completes every connect into the listen queue, or leaves
    // the client to repeat its SYN a second later.
    const std::vector<int> clients = ConnectMany(listener.Port(), kClients);
    EXPECT_EQ(ReadyWithin(clients, POLLOUT, 500), kClients) << "connects left waiting";
    // One readiness of the listener takes them all.
    loop.StartTimer(std::chrono::milliseconds(0), [&] { loop.Stop(); });
    loop.Run();
    EXPECT_EQ(accepted, kClients);
    CloseAll(clients);
}

TEST(OwnCosts, AThousandSimultaneousConnectsAllGetTheirHelloAtOnce) {
    constexpr int kClients = 1000;
    ServerThread server(Config());
    const auto start = Clock::now();
    const std::vector<int> clients = ConnectMany(server->GamePort(), kClients);
    // The hello is the first thing each connection receives.
    EXPECT_EQ(ReadyWithin(clients, POLLIN, 800), kClients);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(800));
    EXPECT_EQ(server->Stats().refusedFull, 0u);
    CloseAll(clients);
}

} // namespace
