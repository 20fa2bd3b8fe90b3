// A scripted HTTP server on 127.0.0.1 for tests of web fetches against real sockets: it takes
// one connection per answer, in order, reads the request head, keeps it, writes the answer and
// closes. Answers that never end or hang give up when the client goes or the peer is destroyed.
#pragma once

#include "support/scripted_peer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class HttpPeer {
public:
    // Writes the answer on the connection.
    using Answer = std::function<void(PeerConnection&)>;

    explicit HttpPeer(std::vector<Answer> answers);

    std::uint16_t Port() const { return peer_.Port(); }
    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;
    // The request heads received so far, in order.
    std::vector<std::string> Requests() const;

private:
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    ScriptedPeer peer_; // last: its thread uses the members above
};

// A complete answer: status line, Content-Length, "Connection: close", the extra header lines
// (each ending in "\r\n"), then the body.
HttpPeer::Answer Reply(int status, const std::string& body, const std::string& headers = "");

// A 200 answer that announces no length and sends blocks of the byte until the client goes.
HttpPeer::Answer ReplyForever(char byte);

// A 200 answer that announces `announced` bytes, sends `first`, then sends nothing more until
// the client goes or the peer ends.
HttpPeer::Answer ReplyThenHang(const std::string& first, std::size_t announced);

// A 200 answer that announces `announced` bytes and sends them one at a time with a pause of
// `pauseMs` before each, fast enough never to count as stalled, until the client goes.
HttpPeer::Answer ReplyTrickle(std::size_t announced, int pauseMs);

// `size` bytes of every value in a pattern that does not repeat every 256 bytes, so a block
// lost, doubled or moved shows.
std::string PatternBytes(std::size_t size);

} // namespace testsupport
