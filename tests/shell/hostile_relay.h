// A game server that means harm, on 127.0.0.1 and a thread of its own: it stands between the
// program and the test server, passes the whole session through (the real hello, cipher and
// login, the lobby, the waiting room and the table) and adds what a test asks for at packet
// boundaries: mutated, oversized, flooding and trickling packets, bytes that are no header,
// a close or a reset. It answers the welcome screen's server-list queries itself (pointing at
// itself), can play a scripted session instead of the real one (a hello or login reply of its
// own), hold the server's packets back, stop reading the program, and keeps one ping of its own
// in flight to time the program's pong. Plain poll() sockets: it measures even while the
// program's thread is stuck.
#pragma once

#include "support/net_frames.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

using Clock = std::chrono::steady_clock;

inline int MsSince(Clock::time_point t) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// One piece of what goes to the program, in order with everything else.
struct Outgoing {
    enum class Then { kNothing, kClose, kReset };

    std::string bytes;
    std::size_t repeat = 1; // the bytes this many times: a flood without its copies in memory
    std::size_t piece = 0;  // not 0: this many bytes at a time ...
    int pauseMs = 0;        // ... each after this pause
    Then then = Then::kNothing;

    static Outgoing Flood(std::string bytes, std::size_t times) {
        Outgoing out;
        out.bytes = std::move(bytes);
        out.repeat = times;
        return out;
    }
    static Outgoing Trickle(std::string bytes, std::size_t piece, int pauseMs) {
        Outgoing out;
        out.bytes = std::move(bytes);
        out.piece = piece;
        out.pauseMs = pauseMs;
        return out;
    }
    static Outgoing Close(std::string before, Then how = Then::kClose) {
        Outgoing out;
        out.bytes = std::move(before);
        out.then = how;
        return out;
    }
};

class Relay {
public:
    explicit Relay(std::uint16_t upstreamPort) : upstreamPort_(upstreamPort) {
        listListener_ = Listen(listPort_);
        gameListener_ = Listen(gamePort_);
        thread_ = std::thread([this] { Run(); });
    }
    ~Relay() {
        stop_ = true;
        thread_.join();
        for (int fd : {listListener_, gameListener_})
            if (fd >= 0) ::close(fd);
        for (Link& link : lists_)
            ::close(link.fd);
        EndSession();
        for (const Closing& c : closing_)
            ::close(c.fd);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    std::uint16_t ListPort() const { return listPort_; }
    std::uint16_t GamePort() const { return gamePort_; }

    // What every list query gets; the connection closes after it.
    void SetListReply(Outgoing reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        listReply_ = std::move(reply);
    }
    // The next connection gets these pieces instead of the game server's session.
    void ScriptNextSession(std::vector<Outgoing> script) {
        std::lock_guard<std::mutex> lock(mutex_);
        scripts_.push_back(std::move(script));
    }
    // To the program in the current session, after everything queued.
    void Send(Outgoing out) {
        std::lock_guard<std::mutex> lock(mutex_);
        client_.out.push_back(std::move(out));
    }
    void SendFrame(std::uint16_t command, const std::string& body) {
        Outgoing out;
        out.bytes = testsupport::Frame(command, body);
        Send(std::move(out));
    }
    // While held, the server's packets wait here in their order.
    void HoldServer(bool hold) {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = hold;
        holdAfter_ = 0;
        if (hold) return;
        for (std::string& frame : held_)
            client_.out.push_back(Outgoing{std::move(frame)});
        held_.clear();
    }
    // Every packet of the server reaches the program this much later.
    void SetLatency(int ms) { latencyMs_ = ms; }
    // Once a packet of `command` has gone to the program, the server's packets are held.
    void HoldAfter(std::uint16_t command) {
        std::lock_guard<std::mutex> lock(mutex_);
        holdAfter_ = command;
    }
    // While false the program's bytes stay unread in its socket (a server that never reads).
    void ReadClient(bool read) { readClient_ = read; }
    // Keeps one ping of ours in flight in a logged-in session (the next 10 ms after a pong).
    void Ping(bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        ping_ = on;
        pingOut_ = false;
    }
    // Pongs to our pings so far.
    std::size_t PongsAnswered() const { return pongs_; }

    // The longest wait for a pong since the last reset, a ping still in flight counted as of now.
    int LongestPongMs() {
        std::lock_guard<std::mutex> lock(mutex_);
        int longest = longestPong_;
        if (pingOut_) longest = std::max(longest, MsSince(pingSent_));
        return longest;
    }
    void ResetStall() {
        std::lock_guard<std::mutex> lock(mutex_);
        longestPong_ = 0;
    }

    // Nothing waits to go to the program (the last piece is written).
    bool Drained() {
        std::lock_guard<std::mutex> lock(mutex_);
        return client_.fd < 0 || client_.out.empty();
    }
    // The current session got the server's login reply through.
    bool LoggedIn() const { return loggedIn_; }
    // Sessions accepted so far.
    int Sessions() const { return sessions_; }
    // The current session is over (either side ended it).
    bool SessionOver() const { return sessionOver_; }
    // The program ended the current session (it closed its side first).
    bool EndedByProgram() const { return endedByProgram_; }
    // The server's last packet of each command passed to the program.
    std::map<std::uint16_t, std::string> Seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    // Commands the program sent in this session, by count.
    std::uint64_t ProgramSent(std::uint16_t command) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = programSent_.find(command);
        return it == programSent_.end() ? 0 : it->second;
    }

private:
    struct Link {
        int fd = -1;
        std::deque<Outgoing> out;
        std::size_t offset = 0; // into the front piece's current repetition
        std::size_t done = 0;   // repetitions of the front piece written
        Clock::time_point next = Clock::now();
        bool closeWhenDone = false;
    };

    static int Listen(std::uint16_t& port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 16);
        socklen_t size = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
        return fd;
    }
    static int ConnectUpstream(std::uint16_t port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        return fd;
    }

    void EndSession(bool reset = false) {
        if (client_.fd >= 0) {
            if (reset) {
                linger l{1, 0};
                ::setsockopt(client_.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                ::close(client_.fd);
            } else {
                // A socket closed with unread bytes in it (the program's pings) is reset, not
                // closed, and the program would rightly report a lost connection. So the relay
                // sends its end now and closes once the program has closed too.
                ::shutdown(client_.fd, SHUT_WR);
                closing_.push_back({client_.fd, Clock::now() + std::chrono::seconds(1)});
            }
        }
        if (upstream_ >= 0) ::close(upstream_);
        client_ = Link();
        upstream_ = -1;
        fromServer_.clear();
        fromClient_.clear();
        toServer_.clear();
        held_.clear();
        delayed_.clear();
        serverEnded_ = false;
        hold_ = false;
        holdAfter_ = 0;
        pingOut_ = false;
        sessionOver_ = true;
    }

    // Reads what ended sessions' sockets still hold; closes each once its peer has closed or
    // its time is up.
    void FinishClosing() {
        char unread[4096];
        const auto now = Clock::now();
        for (Closing& c : closing_) {
            ssize_t n;
            while ((n = ::recv(c.fd, unread, sizeof unread, MSG_DONTWAIT)) > 0) {
            }
            const bool peerGone = n == 0 || (errno != EAGAIN && errno != EINTR);
            if (peerGone || now >= c.until) {
                ::close(c.fd);
                c.fd = -1;
            }
        }
        closing_.erase(std::remove_if(closing_.begin(), closing_.end(),
                                      [](const Closing& c) { return c.fd < 0; }),
                       closing_.end());
    }

    // Writes what the link may write now; false when the peer is gone.
    bool Write(Link& link) {
        // A few hundred sends at a time: the lock is held meanwhile, and a flood of small
        // packets written one by one would keep the test's own checks (which take the lock)
        // waiting, and so be counted as the program's stall.
        for (int sends = 0; !link.out.empty(); ++sends) {
            if (sends == kSendsPerWrite) return true;
            Outgoing& front = link.out.front();
            const std::size_t size = front.bytes.size();
            if (front.repeat == 0 || size == 0) {
                if (!Finish(link)) return false;
                continue;
            }
            std::size_t want = size - link.offset;
            if (front.piece) {
                if (Clock::now() < link.next) return true;
                want = std::min(want, front.piece);
            }
            const ssize_t n = ::send(link.fd, front.bytes.data() + link.offset, want,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            link.offset += static_cast<std::size_t>(n);
            if (front.piece) link.next = Clock::now() + std::chrono::milliseconds(front.pauseMs);
            if (link.offset < size) {
                if (front.piece) return true;
                continue;
            }
            link.offset = 0;
            if (++link.done < front.repeat) continue;
            if (!Finish(link)) return false;
        }
        return true;
    }
    // The front piece is written: what follows it.
    bool Finish(Link& link) {
        const Outgoing::Then then = link.out.front().then;
        link.out.pop_front();
        link.done = 0;
        link.offset = 0;
        if (then == Outgoing::Then::kNothing) return true;
        if (&link == &client_) {
            EndSession(then == Outgoing::Then::kReset);
        } else {
            ::close(link.fd);
            link.fd = -1;
        }
        return false;
    }

    // Whole packets at the front of `bytes`, taken off it.
    static std::vector<std::string> CutFrames(std::string& bytes) {
        std::vector<std::string> frames;
        std::size_t at = 0;
        while (bytes.size() - at >= 8) {
            std::uint32_t header;
            std::memcpy(&header, bytes.data() + at, 4);
            const std::size_t length = header & Packet::kLengthMask;
            if (length < 8) { // never from the test server: pass what is there on
                frames.push_back(bytes.substr(at));
                at = bytes.size();
                break;
            }
            if (bytes.size() - at < length) break;
            frames.push_back(bytes.substr(at, length));
            at += length;
        }
        bytes.erase(0, at);
        return frames;
    }

    void Accept() {
        const int fd = ::accept4(gameListener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        EndSession();
        sessionOver_ = false;
        endedByProgram_ = false;
        loggedIn_ = false;
        programSent_.clear();
        ++sessions_;
        client_.fd = fd;
        if (!scripts_.empty()) {
            for (Outgoing& out : scripts_.front())
                client_.out.push_back(std::move(out));
            scripts_.pop_front();
            return;
        }
        upstream_ = ConnectUpstream(upstreamPort_);
        if (upstream_ < 0) EndSession();
    }

    // One turn with the lock held: what came in is passed on, what waits is written.
    void Turn(const std::vector<pollfd>& fds) {
        for (const pollfd& p : fds) {
            if (!p.revents) continue;
            if (p.fd == listListener_) {
                const int fd =
                    ::accept4(listListener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) continue;
                Link link;
                link.fd = fd;
                link.out.push_back(listReply_);
                link.out.back().then = Outgoing::Then::kClose;
                lists_.push_back(std::move(link));
            } else if (p.fd == gameListener_) {
                Accept();
            } else if (p.fd == client_.fd && client_.fd >= 0 && readClient_) {
                if (!ReadProgram()) return;
            } else if (p.fd == upstream_ && upstream_ >= 0) {
                if (!ReadServer()) return;
            }
        }
    }

    bool ReadProgram() {
        char buffer[65536];
        const ssize_t n = ::recv(client_.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            EndSession();
            endedByProgram_ = true;
            return false;
        }
        if (n < 0) return true;
        fromClient_.append(buffer, static_cast<std::size_t>(n));
        for (std::string& frame : CutFrames(fromClient_)) {
            const std::uint16_t command = testsupport::FrameCommand(frame);
            ++programSent_[command];
            if (command == NET_PONG && pingOut_) {
                pingOut_ = false;
                longestPong_ = std::max(longestPong_, MsSince(pingSent_));
                nextPing_ = Clock::now() + std::chrono::milliseconds(10);
                ++pongs_;
                continue;
            }
            if (upstream_ >= 0) toServer_ += frame;
        }
        return true;
    }

    bool ReadServer() {
        char buffer[65536];
        const ssize_t n = ::recv(upstream_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            // The server ended the session: so does the program's side, after what is queued.
            ::close(upstream_);
            upstream_ = -1;
            serverEnded_ = true;
            return true;
        }
        if (n < 0) return true;
        fromServer_.append(buffer, static_cast<std::size_t>(n));
        for (std::string& frame : CutFrames(fromServer_))
            delayed_.push_back(
                {Clock::now() + std::chrono::milliseconds(latencyMs_), std::move(frame)});
        return true;
    }

    // The server's packets whose time has come go on to the program (or wait while held).
    void PassServerPackets() {
        if (serverEnded_ && delayed_.empty()) {
            serverEnded_ = false;
            client_.out.push_back(Outgoing::Close(std::string()));
        }
        while (!delayed_.empty() && delayed_.front().first <= Clock::now()) {
            std::string frame = std::move(delayed_.front().second);
            delayed_.pop_front();
            const std::uint16_t command = testsupport::FrameCommand(frame);
            if (command == NET_LOGIN_RESULT) loggedIn_ = true;
            if (frame.size() <= 65536) seen_[command] = frame;
            if (hold_) {
                held_.push_back(std::move(frame));
                continue;
            }
            client_.out.push_back(Outgoing{std::move(frame)});
            if (holdAfter_ != 0 && command == holdAfter_) {
                hold_ = true;
                holdAfter_ = 0;
            }
        }
    }

    // Our own ping goes at a packet boundary only, so it never splits what is being written.
    void MaybePing() {
        if (!ping_ || !loggedIn_ || pingOut_ || client_.fd < 0 || Clock::now() < nextPing_) return;
        if (!client_.out.empty() && (client_.offset != 0 || client_.out.front().piece)) return;
        Outgoing ping;
        ping.bytes = testsupport::Frame(NET_PING, std::string());
        if (!client_.out.empty() && client_.done > 0) {
            // Between two repetitions of a flood: the rest of it follows the ping.
            Outgoing rest = client_.out.front();
            rest.repeat -= client_.done;
            client_.out.pop_front();
            client_.out.push_front(std::move(rest));
            client_.done = 0;
        }
        client_.out.push_front(std::move(ping));
        pingOut_ = true;
        pingSent_ = Clock::now();
    }

    void Run() {
        while (!stop_) {
            std::vector<pollfd> fds;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                MaybePing();
                fds.push_back({listListener_, POLLIN, 0});
                fds.push_back({gameListener_, POLLIN, 0});
                if (client_.fd >= 0) {
                    short events = readClient_ ? POLLIN : 0;
                    if (!client_.out.empty()) events |= POLLOUT;
                    fds.push_back({client_.fd, events, 0});
                }
                if (upstream_ >= 0)
                    fds.push_back({upstream_,
                                   static_cast<short>(POLLIN | (toServer_.empty() ? 0 : POLLOUT)),
                                   0});
                for (Link& link : lists_)
                    fds.push_back({link.fd, POLLOUT, 0});
            }
            ::poll(fds.data(), fds.size(), 5);
            std::lock_guard<std::mutex> lock(mutex_);
            Turn(fds);
            if (client_.fd >= 0) PassServerPackets();
            if (client_.fd >= 0 && !Write(client_) && client_.fd >= 0) EndSession();
            if (upstream_ >= 0 && !toServer_.empty()) {
                const ssize_t n = ::send(upstream_, toServer_.data(), toServer_.size(),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) toServer_.erase(0, static_cast<std::size_t>(n));
            }
            for (Link& link : lists_)
                Write(link);
            FinishClosing();
            lists_.erase(std::remove_if(lists_.begin(), lists_.end(),
                                        [](const Link& link) { return link.fd < 0; }),
                         lists_.end());
        }
    }

    std::uint16_t upstreamPort_;
    std::uint16_t listPort_ = 0, gamePort_ = 0;
    int listListener_ = -1, gameListener_ = -1;
    std::mutex mutex_;
    Outgoing listReply_;
    std::deque<std::vector<Outgoing>> scripts_;
    std::vector<Link> lists_;
    Link client_;
    int upstream_ = -1;
    std::string fromServer_, fromClient_, toServer_;
    std::vector<std::string> held_;
    std::deque<std::pair<Clock::time_point, std::string>> delayed_;
    std::atomic<int> latencyMs_{0};
    struct Closing {
        int fd;
        Clock::time_point until;
    };
    std::vector<Closing> closing_;
    bool hold_ = false;
    bool serverEnded_ = false;
    std::uint16_t holdAfter_ = 0;
    std::map<std::uint16_t, std::string> seen_;
    std::map<std::uint16_t, std::uint64_t> programSent_;
    static constexpr int kSendsPerWrite = 256;
    std::atomic<bool> readClient_{true};
    std::atomic<bool> ping_{false};
    bool pingOut_ = false;
    Clock::time_point pingSent_, nextPing_;
    int longestPong_ = 0;
    std::atomic<std::size_t> pongs_{0};
    std::atomic<bool> loggedIn_{false};
    std::atomic<bool> sessionOver_{false};
    std::atomic<bool> endedByProgram_{false};
    std::atomic<int> sessions_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace hostile
