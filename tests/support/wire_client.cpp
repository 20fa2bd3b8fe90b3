/*
 * A blocking test client on a loopback TCP socket, with a time limit on its reads and writes. Send
 * frames a command and passes it to Write; ReadPacket calls Read for the head, learns the length
 * from it, then calls Read for the body and deciphers that if the header says so. Failures show in
 * return values: false, a short string, or a packet whose ok is not set. Read notes in ended_ that
 * the connection is over, and WaitForClose relies on that.
 */
#include "support/wire_client.h"

#include "foundation/ara_crypt.h"
#include "net/packet.h"
#include "support/net_frames.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Negative once the deadline is more than a millisecond past, so callers compare with 0 or clamp.
int MsLeft(Clock::time_point deadline) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

} // namespace

// A field that does not fit whole reads as 0: at offset 4 of a 5-byte body, 4 + 2 exceeds 5. Check
// the body's size where 0 is also a valid value.
std::uint16_t BodyU16(const std::string& body, std::size_t at) {
    if (at + 2 > body.size()) return 0;
    std::uint16_t value;
    std::memcpy(&value, body.data() + at, 2);
    return value;
}

std::uint32_t BodyU32(const std::string& body, std::size_t at) {
    if (at + 4 > body.size()) return 0;
    std::uint32_t value;
    std::memcpy(&value, body.data() + at, 4);
    return value;
}

WireClient::WireClient(std::uint16_t port, int receiveBuffer) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // Before connecting, or the window is already agreed.
    if (receiveBuffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // After a failure fd_ is -1 again, which makes Write and Read return at once.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    // As the server: each request goes out at once, not held back for a fuller segment.
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

WireClient::~WireClient() {
    if (fd_ >= 0) close(fd_);
}

bool WireClient::Write(const std::string& bytes, int timeoutMs) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (done < bytes.size()) {
        pollfd p{fd_, POLLOUT, 0};
        // The deadline is looked at only when the socket took nothing for 20 ms, so a transfer
        // that keeps moving is not cut off.
        if (poll(&p, 1, 20) <= 0) {
            if (MsLeft(deadline) <= 0) return false;
            continue;
        }
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test program. MSG_DONTWAIT sends what fits now, and done remembers where to resume.
        const ssize_t n =
            send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WireClient::Send(std::uint16_t command, const std::string& body, bool encipher) {
    return Write(Frame(command, body, encipher));
}

// Returns fewer bytes than asked on a timeout or a close. The first byte may take timeoutMs; once
// something has arrived, each further wait lasts at least startedMs. With 50 and 1000, silence
// ends after 50 ms, but a started packet gets a full second for its next piece.
std::string WireClient::Read(std::size_t count, int timeoutMs, int startedMs) {
    std::string bytes;
    if (fd_ < 0) return bytes;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (bytes.size() < count) {
        const int left = std::max(0, MsLeft(deadline));
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, bytes.empty() ? left : std::max(left, startedMs));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        // Never takes more than was asked for, so the start of the next packet stays in the
        // socket.
        const ssize_t n = recv(fd_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Set for a close or an error, not for a timeout, after which reading can go on.
            ended_ = true;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

WirePacket WireClient::ReadPacket(int timeoutMs, int wholeMs) {
    WirePacket packet;
    const std::string head = Read(kPacketHeadSize, timeoutMs, wholeMs);
    if (head.size() < kPacketHeadSize) return packet;
    PacketHeader header;
    std::memcpy(&header, head.data(), 4);
    if (!VerifyHeader(header, packet.enciphered)) return packet;
    const std::uint32_t length = header & Packet::kLengthMask;
    // The length includes the head. A smaller value would wrap around in the unsigned subtraction
    // below; an equal one means an empty body.
    if (length < kPacketHeadSize) return packet;
    std::memcpy(&packet.command, head.data() + 4, 2);
    // The head is already here, so even the body's first byte gets the longer of the two waits.
    packet.body = Read(length - kPacketHeadSize, std::max(timeoutMs, wholeMs), wholeMs);
    if (packet.body.size() != length - kPacketHeadSize) return packet;
    if (packet.enciphered) {
        CARACrypt cipher;
        cipher.TransformText(kPacketKey, packet.body);
    }
    packet.ok = true;
    return packet;
}

bool WireClient::WaitForClose(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The close is seen only after the data queued before it, so that data is read in short turns
    // and thrown away.
    while (!ended_ && MsLeft(deadline) > 0)
        Read(1 << 20, 50);
    return ended_;
}

} // namespace testsupport
