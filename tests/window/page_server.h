// A tiny HTTP server on 127.0.0.1 for the tests of the HTML view: it serves fixed pages by
// path (404 for others) from a thread of its own, one request per connection, and records the
// paths asked for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fixtures {

// The page map is filled before the thread starts and only read afterwards, so it needs no lock.
// The request log is shared between the server thread and the test, and the mutex guards it.
class PageServer {
public:
    // path -> HTML body
    explicit PageServer(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, so the system picks a free one and test programs
        // can run side by side. On failure no thread starts and the port stays 0.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0)
            return;
        // Reads back the port the system chose, which Url needs. The socket already listens here,
        // so a client that connects before the thread reaches accept waits in the queue.
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }

    ~PageServer() {
        // The flag and the shutdown come before the join, because the thread may be blocked in
        // accept. The join must finish before the members the thread uses are destroyed.
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    int Count(const std::string& path) const {
        int n = 0;
        // Requests returns a copy, so the lock is not held while the paths are compared.
        for (const std::string& r : Requests())
            n += r == path;
        return n;
    }

private:
    void Run() {
        while (!stopping_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            Serve(client);
            // Closing here covers the early returns in Serve too.
            close(client);
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[2048];
        // The request head may arrive in several pieces, so reading goes on until its blank line.
        // A client that leaves earlier gets no reply and is not recorded.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // The path lies between the first two spaces: in "GET /one.html HTTP/1.1" it starts at 4
        // and the next space is at 13, which gives nine characters.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the reply is sent, so a test that has seen the page load also finds
            // it counted. Paths answered with 404 are recorded as well.
            requests_.push_back(path);
        }
        const auto page = pages_.find(path);
        const std::string body =
            page == pages_.end() ? "<html><body>missing</body></html>" : page->second;
        const std::string head =
            std::string(page == pages_.end() ? "HTTP/1.0 404 Not Found" : "HTTP/1.0 200 OK") +
            "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        const std::string reply = head + body;
        std::size_t sent = 0;
        while (sent < reply.size()) {
            // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a
            // connection the client has dropped into an error return, where SIGPIPE would end the
            // test program.
            const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    std::map<std::string, std::string> pages_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

} // namespace fixtures
