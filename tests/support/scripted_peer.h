// A scripted TCP peer on 127.0.0.1 for tests of network code against real sockets.
//
// The peer listens on a free port and runs a script on its own thread while the test's main
// thread pumps the message loop. The script accepts connections and writes crafted bytes,
// reads (slowly if it likes), closes or resets. Every blocking step has a time limit and
// gives up early when the peer is destroyed, so a failing test never hangs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

class PeerConnection {
public:
    PeerConnection(int fd, const std::atomic<bool>& stop);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // Writes every byte; false when the connection broke.
    bool Write(std::string_view bytes);
    // Writes in pieces of `piece` bytes with a pause before each.
    bool WriteInPieces(std::string_view bytes, std::size_t piece, int pauseMs);

    // Exactly `count` bytes, or fewer when the stream ended or the time ran out.
    std::string Read(std::size_t count, int timeoutMs = 5000);
    // Reads whatever arrives in `chunk`-byte reads with a pause after each, until `count`
    // bytes are in, the stream ends or the time runs out.
    std::string ReadSlowly(std::size_t count, std::size_t chunk, int pauseMs,
                           int timeoutMs = 20000);
    // True when the client ends the connection (orderly or by reset) within the time; bytes
    // that arrive meanwhile are kept in Leftover().
    bool WaitForClose(int timeoutMs = 5000);
    const std::string& Leftover() const { return leftover_; }

    void Close();
    // Ends the connection with a reset instead of an orderly close.
    void Reset();

    void Pause(int ms);

private:
    int fd_;
    const std::atomic<bool>& stop_;
    std::string leftover_;
};

class ScriptedPeer {
public:
    using Script = std::function<void(ScriptedPeer&)>;

    // Starts listening and runs the script on the peer's thread. A receive buffer size
    // (bytes) other than 0 is given to the accepted connections, to make a slow reader.
    explicit ScriptedPeer(Script script, int receiveBuffer = 0);
    // Stops every wait of the script and waits for the thread.
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t Port() const { return port_; }
    // True once the script has returned.
    bool Done() const { return done_; }
    // True once the peer is being destroyed: a script that waits on its own must give up.
    bool Stopping() const { return stop_; }

    // From the script: the next connection, or null when none comes within the time.
    std::unique_ptr<PeerConnection> Accept(int timeoutMs = 5000);

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// One packet as it came over the wire, read by the peer: the header's length says how much;
// shorter when the stream ended or the time ran out.
std::string ReadPeerPacket(PeerConnection& c, int timeoutMs = 5000);

// A port on 127.0.0.1 where nothing listens: a connect to it is refused. The port stays
// reserved while the object lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace testsupport
