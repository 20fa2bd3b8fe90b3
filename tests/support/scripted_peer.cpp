/*
 * Runs a test's script on a thread of its own against loopback sockets. The constructor binds and
 * listens before it starts the thread, so Port() can be used at once, and a client may connect
 * before the script calls Accept. Waits on sockets go through WaitFor, which polls in short slices
 * and watches the peer's stop_ flag. Connections hold a reference to that flag, so they must not
 * outlive their ScriptedPeer. The destructor raises the flag, joins the thread and only then
 * closes the listener.
 */
#include "support/scripted_peer.h"

#include <cstring>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a poll or sleep runs before the stop flag is looked at again.
constexpr int kSliceMs = 20;

// Waits for `events` on fd, in short slices so that a stop request is seen quickly.
// True when ready; false on time-out or stop.
bool WaitFor(int fd, short events, int timeoutMs, const std::atomic<bool>& stop) {
    // The deadline is tested after the poll, so even a timeoutMs of 0 waits up to one slice, and
    // 50 ms on an idle socket ends after three slices, near 60 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!stop) {
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, kSliceMs);
        // Errors and hang-ups also make poll return a count above 0; the caller's next send or
        // recv then reports them.
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
        if (Clock::now() >= deadline) return false;
    }
    return false;
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds a new socket to a free loopback port; returns the socket and sets the port.
int BindLoopback(std::uint16_t& port, int receiveBuffer) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Set before listen, so that accepted connections inherit the size.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Port 0 lets the system choose a free one; getsockname then tells which.
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// Takes ownership of fd and closes it on destruction.
PeerConnection::PeerConnection(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}

PeerConnection::~PeerConnection() {
    Close();
}

// The 10 seconds apply to each wait for room, not to the whole write. Empty input succeeds even on
// a closed connection.
bool PeerConnection::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (fd_ < 0 || !WaitFor(fd_, POLLOUT, 10000, stop_)) return false;
        // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE that would end
        // the test program. MSG_DONTWAIT keeps the waiting in WaitFor, where a stop is noticed.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// `piece` must be at least 1, or nothing would be taken off `bytes`. Ten bytes in pieces of 4 go
// out as 4, 4 and 2.
bool PeerConnection::WriteInPieces(std::string_view bytes, std::size_t piece, int pauseMs) {
    while (!bytes.empty()) {
        Pause(pauseMs);
        std::size_t n = std::min(piece, bytes.size());
        if (!Write(bytes.substr(0, n))) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string PeerConnection::Read(std::size_t count, int timeoutMs) {
    std::string got;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count && fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !WaitFor(fd_, POLLIN, static_cast<int>(left.count()), stop_))
            break;
        char buffer[65536];
        // Asks for no more than is missing, so bytes after `count` stay in the socket for the next
        // read.
        ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - got.size()), MSG_DONTWAIT);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

std::string PeerConnection::ReadSlowly(std::size_t count, std::size_t chunk, int pauseMs,
                                       int timeoutMs) {
    std::string got;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count && Clock::now() < deadline && !stop_) {
        std::string piece = Read(std::min(chunk, count - got.size()), kSliceMs * 10);
        if (piece.empty()) {
            // At the end of a stream the socket polls readable, while an idle one does not; this
            // tells an ended stream from a slow sender after an empty Read.
            if (!WaitFor(fd_, POLLIN, 0, stop_)) continue;
            break; // readable yet nothing came: the stream ended
        }
        got += piece;
        Pause(pauseMs);
    }
    return got;
}

// Incoming data has to be read away, because recv reports the end only after the bytes before it.
// False as well when this side has already closed.
bool PeerConnection::WaitForClose(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !WaitFor(fd_, POLLIN, static_cast<int>(left.count()), stop_))
            return false;
        char buffer[65536];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return true; // reset
        }
        leftover_.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

void PeerConnection::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Marks the connection closed, so a second Close does nothing and cannot hit a descriptor
    // number that has been reused.
    fd_ = -1;
}

void PeerConnection::Reset() {
    if (fd_ < 0) return;
    // Linger switched on with a time of 0 makes close drop unsent data and send a reset.
    linger option{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    Close();
}

// Sleeps in slices and may overrun by one: 50 ms becomes three sleeps of 20.
void PeerConnection::Pause(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!stop_ && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kSliceMs)));
}

ScriptedPeer::ScriptedPeer(Script script, int receiveBuffer) {
    listener_ = BindLoopback(port_, receiveBuffer);
    if (listener_ < 0 || ::listen(listener_, 8) != 0) {
        ADD_FAILURE() << "the scripted peer cannot listen";
        // Done() turns true although no script ran, so a test that waits for it does not hang.
        done_ = true;
        return;
    }
    thread_ = std::thread([this, script = std::move(script)] {
        script(*this);
        done_ = true;
    });
}

ScriptedPeer::~ScriptedPeer() {
    // The flag must be up before the join, or the join would last until the script's own time
    // limits.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

std::unique_ptr<PeerConnection> ScriptedPeer::Accept(int timeoutMs) {
    if (!WaitFor(listener_, POLLIN, timeoutMs, stop_)) return nullptr;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<PeerConnection>(fd, stop_);
}

// The socket is bound but not put into listening: connects are refused, and the port cannot be
// given to another socket meanwhile.
RefusingPort::RefusingPort() {
    fd_ = BindLoopback(port_, 0);
    if (fd_ < 0) ADD_FAILURE() << "no loopback port can be reserved";
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

// The low 24 bits of the first four bytes give the length, those four included: a length of 12
// means 8 more bytes. The two reads have timeoutMs each.
std::string ReadPeerPacket(PeerConnection& c, int timeoutMs) {
    std::string head = c.Read(4, timeoutMs);
    if (head.size() < 4) return head;
    std::uint32_t header;
    std::memcpy(&header, head.data(), 4);
    const std::uint32_t length = header & 0xFFFFFF;
    // A length below 4 would wrap around in the subtraction, so the head alone is returned.
    return length < 4 ? head : head + c.Read(length - 4, timeoutMs);
}

} // namespace testsupport
