// A client socket on 127.0.0.1 that speaks the packet framing byte by byte, for tests of the
// test server and of peers that misbehave. Every wait has a time limit, so a silent or slow
// server fails a test instead of hanging it.
// Links against the client's net and foundation libraries (framing, cipher).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

struct WirePacket {
    std::uint16_t command = 0;
    std::string body; // from offset 8, deciphered
    bool enciphered = false;
    bool ok = false; // false: no whole packet came in time, or the header was bad
};

class WireClient {
public:
    // `receiveBuffer` > 0 shrinks the socket's receive buffer, for a reader the server
    // cannot flood.
    explicit WireClient(std::uint16_t port, int receiveBuffer = 0);
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // The socket, for waiting on several clients at once.
    int Fd() const { return fd_; }
    // True once the server has ended the stream.
    bool Ended() const { return ended_; }

    // Writes every byte, or as many as go within the time; false when not all went.
    bool Write(const std::string& bytes, int timeoutMs = 5000);
    bool Send(std::uint16_t command, const std::string& body = {}, bool encipher = false);

    // Exactly `count` bytes, or fewer when the stream ended or the time ran out. A wait of 0
    // still takes what has arrived. Once a byte has come, each wait for the next lasts at
    // least `startedMs`, so a slow sender is not cut off mid-way.
    std::string Read(std::size_t count, int timeoutMs = 5000, int startedMs = 0);

    // The next packet. One whose first byte has come gets at least `wholeMs` to arrive whole.
    WirePacket ReadPacket(int timeoutMs = 5000, int wholeMs = 0);

    // True when the server ends the connection within the time; whatever arrives before
    // is read and dropped.
    bool WaitForClose(int timeoutMs = 5000);

private:
    int fd_ = -1;
    bool ended_ = false;
};

// Little-endian fields of a received body; 0 past its end.
std::uint16_t BodyU16(const std::string& body, std::size_t at);
std::uint32_t BodyU32(const std::string& body, std::size_t at);

} // namespace testsupport
