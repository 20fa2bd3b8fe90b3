/*
 * Plays a list of answers as the script of a scripted peer: for each one it accepts a connection,
 * reads the request head, stores it and hands the connection to the answer. The script appends
 * heads on the peer's thread while a test copies them out through Requests(), so both sides take
 * lock_. The Reply functions send nothing when called; each returns a closure that writes once its
 * turn in the list comes.
 */
#include "support/http_peer.h"

namespace testsupport {

namespace {

// The request line and headers, up to the blank line; what came so far when the time ran out.
std::string ReadRequestHead(PeerConnection& connection) {
    std::string head;
    // Reading single bytes stops right after the blank line, so a request body stays unread; the
    // size limit ends a head that has no blank line.
    while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
        const std::string byte = connection.Read(1);
        if (byte.empty()) break;
        head += byte;
    }
    return head;
}

std::string StatusLine(int status) {
    return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
}

} // namespace

HttpPeer::HttpPeer(std::vector<Answer> answers)
    : peer_([this, answers = std::move(answers)](ScriptedPeer& peer) {
          for (const Answer& answer : answers) {
              auto connection = peer.Accept();
              if (!connection) return;
              const std::string head = ReadRequestHead(*connection);
              {
                  // Stored before the answer runs, so a client that has its reply finds its head
                  // in Requests(). The inner block frees the lock first, as an answer may take
                  // long.
                  std::lock_guard<std::mutex> guard(lock_);
                  requests_.push_back(head);
              }
              answer(*connection);
          }
      }) {}

std::string HttpPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::vector<std::string> HttpPeer::Requests() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

HttpPeer::Answer Reply(int status, const std::string& body, const std::string& headers) {
    return [=](PeerConnection& connection) {
        connection.Write(StatusLine(status) + "Content-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n" + headers + "\r\n" + body);
    };
}

HttpPeer::Answer ReplyForever(char byte) {
    return [=](PeerConnection& connection) {
        if (!connection.Write(StatusLine(200) + "Connection: close\r\n\r\n")) return;
        const std::string block(65536, byte);
        while (connection.Write(block)) {
        }
    };
}

HttpPeer::Answer ReplyTrickle(std::size_t announced, int pauseMs) {
    return [=](PeerConnection& connection) {
        if (!connection.Write(StatusLine(200) + "Content-Length: " + std::to_string(announced) +
                              "\r\nConnection: close\r\n\r\n"))
            return;
        for (std::size_t sent = 0; sent < announced; ++sent) {
            connection.Pause(pauseMs);
            if (!connection.Write("t")) return;
        }
    };
}

HttpPeer::Answer ReplyThenHang(const std::string& first, std::size_t announced) {
    return [=](PeerConnection& connection) {
        connection.Write(StatusLine(200) + "Content-Length: " + std::to_string(announced) +
                         "\r\nConnection: close\r\n\r\n" + first);
        connection.WaitForClose(60000);
    };
}

std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Dividing by 509 shifts the cycle of 256: byte 0 is 0, but byte 512 is 6656 + 1, which masks
    // to 1.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
    return bytes;
}

} // namespace testsupport
