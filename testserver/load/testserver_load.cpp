// testserver_load: the test server under heavy load, run by hand (not in CI). It runs a Server
// in-process on a thread of its own (one core) and drives N clients over 127.0.0.1 from a few
// client threads, with accounts made for the run:
//
//   connect  N clients connect at once and log in: the slowest login, and how many waited
//            more than a second (the kernel's SYN retry after a full listen queue)
//   lobby    N clients connect at once, log in and ask for the lobby: logins per second of
//            wall time and per second of the server thread's CPU time
//   chat     N clients in the lobby; one chat line goes out to the N - 1 others: the time
//            until the last has it, and the server's CPU time for it
//
//   build/bin/testserver_load [--clients N] [--threads T] [--rounds R] [connect|lobby|chat]...
//
// Every figure goes to stdout, one line each; the exit status is 1 when a client failed.
#include "testserver/server.h"

#include "net/notify_post.h"
#include "net/packet.h"
#include "support/net_frames.h"
#include "support/test_login.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::Frame;
using testsupport::LoginRequestBytes;
using testsupport::SessionKeyFromHello;
using testsupport::TestLoginRecord;
using Clock = std::chrono::steady_clock;

// Converts to fractional seconds, so a steady-clock difference of 1500 ms comes out as 1.5.
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Reads the CPU clock of another, still running thread. A failure gives 0 rather than an error, so
// callers that subtract two readings must be ready for a difference of 0.
double ThreadCpuSeconds(pthread_t thread) {
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// One client: a non-blocking socket and what it is waiting for.
struct Client {
    // A client moves through these from left to right, and kFailed can follow from any of them.
    // kLobby is the end of the road when wantLobby is false, kInLobby when it is true.
    enum class State { kConnecting, NET_HELLO, kLogin, kAccount, kLobby, kInLobby, kFailed };
    int fd = -1;
    int index = 0;
    State state = State::kConnecting;
    bool wantLobby = false;
    std::string input, output;
    // Set just before connect, on the account info and on the first lobby info. Until its event
    // has happened a time point holds the clock's epoch, so check the state before subtracting.
    Clock::time_point started, loggedIn, done;
    // Atomic because in RunChat every group's thread polls the counts of all clients while the
    // owning thread raises them. The other fields are touched by one thread at a time and read
    // elsewhere only after a join.
    std::atomic<int> chatLines{0};
    Clock::time_point chatAt;
};

// A thread's share of the clients, driven by poll until each is where the run wants it.
class ClientGroup {
public:
    // The pointers are borrowed: the Crowd owns the clients and must outlive the group's use of
    // them.
    ClientGroup(std::uint16_t port, std::vector<Client*> clients)
        : port_(port), clients_(std::move(clients)) {}

    // Connects every client at once (non-blocking), then drives them until all are logged in
    // (and in the lobby when asked) or the time is up.
    void Run(int limitMs) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (Client* c : clients_) {
            // When no descriptor is left this is -1; the connect below then fails with EBADF and
            // the client is marked failed, so no separate check is needed.
            c->fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const int on = 1;
            setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            c->started = Clock::now();
            // A non-blocking connect normally reports EINPROGRESS. The client goes straight to
            // waiting for the server's hello, since the server speaks first; a connect refused
            // later shows up as a recv error in ReadFrom.
            if (connect(c->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                errno != EINPROGRESS)
                c->state = Client::State::kFailed;
            else
                c->state = Client::State::NET_HELLO;
        }
        // A failed client counts as finished, otherwise a single broken connection would hold the
        // whole group until the time limit.
        Pump(limitMs, [this] {
            for (const Client* c : clients_)
                if (c->state != Client::State::kInLobby && c->state != Client::State::kFailed &&
                    !(c->state == Client::State::kLobby && !c->wantLobby))
                    return false;
            return true;
        });
    }

    // Reads (and answers pings) until `done` holds or the time is up.
    template <typename Done>
    void Pump(int limitMs, Done done) {
        // The limit is checked once per turn and a poll waits at most 10 ms, so Pump can overrun
        // it by about that much plus the time spent handling input.
        const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        std::vector<pollfd> fds(clients_.size());
        while (!done() && Clock::now() < end) {
            for (std::size_t i = 0; i < clients_.size(); ++i) {
                const Client* c = clients_[i];
                // poll skips a negative descriptor and reports no events for it. Dead clients
                // therefore keep their slot, and fds[i] always belongs to clients_[i].
                const bool live = c->fd >= 0 && c->state != Client::State::kFailed;
                // POLLOUT is asked for only while bytes are queued. An idle socket is nearly
                // always writable, so asking all the time would make poll return at once and burn
                // the CPU being measured.
                fds[i] = {live ? c->fd : -1, short(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0};
            }
            // The short timeout matters in RunChat, where `done` may come true through another
            // group's clients without any event on this group's sockets.
            if (poll(fds.data(), fds.size(), 10) <= 0) continue;
            for (std::size_t i = 0; i < clients_.size(); ++i) {
                if (fds[i].revents == 0) continue;
                Client& c = *clients_[i];
                if (fds[i].revents & POLLOUT) Flush(c);
                // Hang-ups and errors also go to ReadFrom, because recv is where they are told
                // apart and turned into kFailed.
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(c);
            }
        }
    }

    // Appending before flushing keeps the byte order when an earlier packet is still partly
    // queued. It must not run while another thread pumps the same client.
    void Send(Client& c, const std::string& bytes) {
        c.output += bytes;
        Flush(c);
    }

private:
    void Flush(Client& c) {
        while (!c.output.empty()) {
            // The kernel may take only part of the bytes; the rest stays in `output` and Pump asks
            // for POLLOUT to go on. An error also just leaves them queued.
            const ssize_t n = send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            c.output.erase(0, std::size_t(n));
        }
    }

    void ReadFrom(Client& c) {
        char buffer[65536];
        while (true) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            // The server closing the connection is a failure in every state, even after a finished
            // login. Packets received in the same call are then left unhandled.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                c.state = Client::State::kFailed;
                return;
            }
            // Nothing more to read for now. EINTR ends up here too, which loses nothing: poll
            // reports the socket again while bytes are waiting.
            if (n < 0) break;
            c.input.append(buffer, std::size_t(n));
        }
        // Takes every complete packet out of the buffered bytes. One read may hold several packets
        // or end in the middle of one, so `at` marks how far they are used up.
        std::size_t at = 0;
        while (c.input.size() - at >= kPacketHeadSize) {
            std::uint32_t header;
            std::memcpy(&header, c.input.data() + at, 4);
            // The low-order length counts the head as well: with an 8-byte head, a length of 20
            // means 12 bytes of body.
            const std::uint32_t length = header & Packet::kLengthMask;
            // Such a length would wrap the body size below zero, and a length of 0 would never
            // move `at` forward, so the stream cannot be followed any further.
            if (length < kPacketHeadSize) {
                c.state = Client::State::kFailed;
                return;
            }
            if (c.input.size() - at < length) break;
            std::uint16_t command;
            std::memcpy(&command, c.input.data() + at + 4, 2);
            Handle(c, command, c.input.substr(at + kPacketHeadSize, length - kPacketHeadSize));
            at += length;
        }
        // Removing the used bytes once after the loop avoids moving the rest of the buffer for
        // each packet; an incomplete packet stays at the front for the next read.
        c.input.erase(0, at);
    }

    void Handle(Client& c, std::uint16_t command, const std::string& body) {
        switch (command) {
        case NET_HELLO: {
            // The hello is answered once. One that is too short or comes in another state is
            // ignored, and a client still waiting at the time limit is counted by Failed.
            if (c.state != Client::State::NET_HELLO || body.size() < 3) break;
            // Must match the accounts ServerRun writes: client 7 logs in as user7 with the
            // password "secret".
            const std::string account = "user" + std::to_string(c.index);
            Send(c,
                 LoginRequestBytes(TestLoginRecord(account, "secret"), SessionKeyFromHello(body)));
            c.state = Client::State::kLogin;
            break;
        }
        case NET_LOGIN_RESULT:
            // The casts matter where char is signed: body[0] is then -8 for the byte 0xF8 and
            // would never equal the int 248.
            if (body.size() < 2 || body[0] != char(0xF8) || body[1] != char(0x2A))
                c.state = Client::State::kFailed;
            else
                c.state = Client::State::kAccount;
            break;
        case NET_ACCOUNT_INFO:
            // The login time ends here, on the account info, not on the login result before it.
            c.loggedIn = Clock::now();
            c.state = Client::State::kLobby;
            if (c.wantLobby) Send(c, Frame(NET_LOBBY_ENUM_REQ, {}));
            break;
        case NET_LOBBY_INFO:
            // Only the first lobby info counts; a later one must not move `done`.
            if (c.state == Client::State::kLobby) {
                c.done = Clock::now();
                c.state = Client::State::kInLobby;
            }
            break;
        case NET_PING:
            Send(c, Frame(NET_PONG, {}));
            break;
        case NET_LOBBY_CHAT:
            // The post-increment is 0 only for the first line since RunChat reset the count, so
            // chatAt keeps the first arrival and later lines are merely counted.
            if (c.chatLines++ == 0) c.chatAt = Clock::now();
            break;
        default:
            break;
        }
    }

    std::uint16_t port_;
    std::vector<Client*> clients_;
};

// `rounds` repeats the whole connect and lobby scenarios, each time with a new server, but in chat
// it is the number of lines sent on one server.
struct Options {
    int clients = 1000;
    int threads = 4;
    int rounds = 3;
    std::vector<std::string> scenarios;
};

// The server on its own thread, with N + 64 connections allowed and accounts user0..userN-1.
class ServerRun {
public:
    explicit ServerRun(int clients) {
        // mkdtemp replaces the X's in this array, so it has to be writable and holds the real name
        // afterwards.
        char dir[] = "/tmp/testserver_load.XXXXXX";
        dir_ = mkdtemp(dir) ? dir : "/tmp";
        std::ofstream accounts(dir_ + "/accounts.txt");
        for (int i = 0; i < clients; ++i)
            accounts << "user" << i << " secret\n";
        // Flushes the accounts to the file before the server is given its path.
        accounts.close();
        ServerConfig config;
        // Port 0 lets the kernel choose free ports, so a run cannot collide with a server already
        // listening; Port() tells the clients which one it was.
        config.gamePort = config.listPort = config.httpPort = 0;
        config.seed = 1;
        config.seeded = true;
        config.accountsFile = dir_ + "/accounts.txt";
        // Ten minutes between pings is longer than the time limits of the scenarios, and the
        // minute for a login is at least as long as the limit a Run gets.
        config.pingIntervalMs = 600000;
        config.loginTimeoutMs = 60000;
        config.maxConnections = std::size_t(clients) + 64;
        server_ = std::make_unique<Server>(config);
        std::string error;
        if (!server_->Start(error)) {
            std::fprintf(stderr, "testserver_load: %s\n", error.c_str());
            std::exit(1);
        }
        // A thread of its own lets CpuSeconds separate the server's work from that of the clients
        // in the same process.
        thread_ = std::thread([this] { server_->Run(); });
        // For a profiler: the server's thread by name.
        pthread_setname_np(thread_.native_handle(), "server");
    }
    ~ServerRun() {
        // The order matters: Run has to return before the Server is destroyed, and only the join
        // proves that it has.
        server_->Stop();
        thread_.join();
        server_.reset();
        // The file goes first because rmdir removes only an empty directory.
        std::remove((dir_ + "/accounts.txt").c_str());
        rmdir(dir_.c_str());
    }
    std::uint16_t Port() const { return server_->GamePort(); }
    // Valid only while the thread is joinable, which it is until the destructor.
    double CpuSeconds() { return ThreadCpuSeconds(thread_.native_handle()); }
    const ServerStats& Stats() const { return server_->Stats(); }

private:
    std::string dir_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

// The clients are allocated once in the constructor and the groups point into that vector, so it
// must never be resized. Scenarios declare the Crowd after the ServerRun, so the client sockets
// close before the server stops.
struct Crowd {
    std::vector<Client> clients;
    std::vector<std::unique_ptr<ClientGroup>> groups;

    Crowd(std::uint16_t port, int count, int threads, bool lobby) : clients(std::size_t(count)) {
        std::vector<std::vector<Client*>> shares(static_cast<std::size_t>(threads));
        for (int i = 0; i < count; ++i) {
            clients[std::size_t(i)].index = i;
            clients[std::size_t(i)].wantLobby = lobby;
            // Deals the clients out in turn: 10 clients on 4 threads give shares of 3, 3, 2 and 2.
            // With more threads than clients some shares are empty, and their Run ends at once.
            shares[std::size_t(i % threads)].push_back(&clients[std::size_t(i)]);
        }
        for (auto& share : shares)
            groups.push_back(std::make_unique<ClientGroup>(port, std::move(share)));
    }
    ~Crowd() {
        for (Client& c : clients)
            if (c.fd >= 0) close(c.fd);
    }
    // Every group on its own thread at once.
    template <typename Work>
    void InParallel(Work work) {
        // Returns after every thread is joined, so the caller may then read all client fields
        // without locks.
        std::vector<std::thread> threads;
        for (auto& group : groups)
            threads.emplace_back([&work, &group] { work(*group); });
        for (std::thread& t : threads)
            t.join();
    }
    // Also counts clients that were still connecting or logging in when the time ran out, not just
    // those with an error.
    int Failed() const {
        int failed = 0;
        for (const Client& c : clients)
            failed += c.state == Client::State::kFailed || c.state == Client::State::kConnecting ||
                      c.state == Client::State::NET_HELLO || c.state == Client::State::kLogin ||
                      c.state == Client::State::kAccount;
        return failed;
    }
};

bool RunConnect(const Options& o) {
    ServerRun server(o.clients);
    Crowd crowd(server.Port(), o.clients, o.threads, false);
    // Read after the server has started, so that loading accounts and opening ports is not charged
    // to the logins.
    const double cpu = server.CpuSeconds();
    const auto start = Clock::now();
    crowd.InParallel([](ClientGroup& g) { g.Run(30000); });
    const auto end = Clock::now();
    double slowest = 0;
    int overSecond = 0;
    for (const Client& c : crowd.clients) {
        // The others have no loggedIn time, and the difference would be meaningless.
        if (c.state != Client::State::kLobby) continue;
        const double s = Seconds(c.loggedIn - c.started);
        slowest = std::max(slowest, s);
        overSecond += s > 1.0;
    }
    std::printf("connect: %d clients at once: all logged in after %.3f s, slowest login %.3f s, "
                "%d over 1 s, %d failed; server CPU %.3f s\n",
                o.clients, Seconds(end - start), slowest, overSecond, crowd.Failed(),
                server.CpuSeconds() - cpu);
    return crowd.Failed() == 0;
}

bool RunLobby(const Options& o) {
    ServerRun server(o.clients);
    Crowd crowd(server.Port(), o.clients, o.threads, true);
    const double cpu = server.CpuSeconds();
    const auto start = Clock::now();
    crowd.InParallel([](ClientGroup& g) { g.Run(60000); });
    const auto end = Clock::now();
    // Taken before any printing, right after the wall time, so both figures cover the same
    // stretch. It is 0 when the CPU clock cannot be read, hence the guard in the division below.
    const double used = server.CpuSeconds() - cpu;
    const double wall = Seconds(end - start);
    std::printf("lobby: %d logins with a lobby request each in %.3f s: %.0f logins/s, server CPU "
                "%.3f s (%.0f logins per CPU-second), %d failed\n",
                o.clients, wall, o.clients / wall, used, used > 0 ? o.clients / used : 0.0,
                crowd.Failed());
    return crowd.Failed() == 0;
}

bool RunChat(const Options& o) {
    ServerRun server(o.clients);
    Crowd crowd(server.Port(), o.clients, o.threads, true);
    crowd.InParallel([](ClientGroup& g) { g.Run(60000); });
    // With a client missing from the lobby, each round would wait its full 10 seconds for a line
    // that cannot arrive.
    if (crowd.Failed()) {
        std::printf("chat: %d clients failed to reach the lobby\n", crowd.Failed());
        return false;
    }
    // Let the login fan-out settle.
    crowd.InParallel([](ClientGroup& g) { g.Pump(500, [] { return false; }); });
    bool ok = true;
    for (int round = 0; round < o.rounds; ++round) {
        for (Client& c : crowd.clients)
            c.chatLines = 0;
        // The explicit lengths are needed because the text has zero bytes in it; a plain literal
        // would end at the first one.
        const std::string line = Frame(
            NET_LOBBY_CHAT_SEND, std::string("\x02\x00", 2) + "a line for everybody in the lobby " +
                                     std::to_string(round) + std::string(2, '\0'));
        const double cpu = server.CpuSeconds();
        const auto start = Clock::now();
        // Sent from the main thread while no group is pumping. Bytes the socket does not take now
        // are flushed by group 0 once the threads start.
        crowd.groups[0]->Send(crowd.clients[0], line);
        // Every group waits for all receivers, not only its own, and keeps reading meanwhile.
        // Client 0 is left out because it sent the line.
        crowd.InParallel([&](ClientGroup& g) {
            g.Pump(10000, [&] {
                for (std::size_t i = 1; i < crowd.clients.size(); ++i)
                    if (crowd.clients[i].chatLines == 0) return false;
                return true;
            });
        });
        Clock::time_point last = start;
        int reached = 0;
        for (std::size_t i = 1; i < crowd.clients.size(); ++i) {
            // A client that was not reached still has chatAt from an earlier round, or none at
            // all, so it must not enter the maximum.
            if (!crowd.clients[i].chatLines) continue;
            ++reached;
            last = std::max(last, crowd.clients[i].chatAt);
        }
        std::printf("chat: one line to %d lobby users: the last had it after %.2f ms, server CPU "
                    "%.2f ms, %d of %d reached\n",
                    o.clients - 1, Seconds(last - start) * 1000, (server.CpuSeconds() - cpu) * 1000,
                    reached, o.clients - 1);
        ok = ok && reached == o.clients - 1;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--clients" && i + 1 < argc) {
            o.clients = std::atoi(argv[++i]);
        } else if (a == "--threads" && i + 1 < argc) {
            // At least one thread: Crowd takes the client index modulo this number, and RunChat
            // uses groups[0]. Text that is no number gives 0 from atoi and so becomes 1.
            o.threads = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--rounds" && i + 1 < argc) {
            o.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "connect" || a == "lobby" || a == "chat") {
            o.scenarios.push_back(a);
        } else {
            std::fprintf(stderr, "usage: testserver_load [--clients N] [--threads T] [--rounds R] "
                                 "[connect|lobby|chat]...\n");
            return 2;
        }
    }
    if (o.scenarios.empty()) o.scenarios = {"connect", "lobby", "chat"};
    // Two descriptors a client (both ends are in this process), and some to spare.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // 1000 clients ask for 4256 descriptors. The hard limit caps the request, since an
    // unprivileged process cannot go above it.
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, rlim_t(4 * o.clients + 256));
    setrlimit(RLIMIT_NOFILE, &files);
    // The setting holds for the whole process, server included: writing to a closed socket then
    // returns EPIPE instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    bool ok = true;
    for (const std::string& s : o.scenarios) {
        // Chat runs once here because it loops over its rounds itself.
        for (int round = 0; round < (s == "chat" ? 1 : o.rounds); ++round) {
            // The scenario stands before `&& ok` so that it still runs after an earlier failure.
            if (s == "connect") ok = RunConnect(o) && ok;
            if (s == "lobby") ok = RunLobby(o) && ok;
        }
        if (s == "chat") ok = RunChat(o) && ok;
    }
    return ok ? 0 : 1;
}
