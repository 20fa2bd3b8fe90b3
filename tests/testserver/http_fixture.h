// Asking the test server's web service over a real socket: one request, the whole answer up to
// the server's close, split into status, head and body.
#pragma once

#include "server_fixture.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace servertest {

struct HttpAnswer {
    int status = 0; // 0: no well-formed answer
    std::string head, body;

    // The value of a header line, "" when it is missing.
    std::string Header(const std::string& name) const {
        const std::size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        const std::size_t start = at + name.size() + 4;
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

// Writes the request (in pieces of `piece` bytes when asked), then reads until the server
// closes.
inline HttpAnswer AskHttp(std::uint16_t port, const std::string& request, std::size_t piece = 0) {
    RawClient client(port);
    if (piece == 0) {
        client.Write(request);
    } else {
        for (std::size_t at = 0; at < request.size(); at += piece) {
            client.Write(request.substr(at, piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string all;
    while (true) {
        const std::string more = client.Read(1 << 16, 5000);
        if (more.empty()) break;
        all += more;
    }
    HttpAnswer answer;
    const std::size_t end = all.find("\r\n\r\n");
    if (end == std::string::npos || all.compare(0, 9, "HTTP/1.0 ") != 0) return answer;
    answer.status = std::atoi(all.c_str() + 9);
    answer.head = all.substr(0, end + 4);
    answer.body = all.substr(end + 4);
    return answer;
}

} // namespace servertest
