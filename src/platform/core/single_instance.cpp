// The lock is an flock on "<id>.lock": the kernel drops it when the process ends, so a crash
// never leaves the program locked out. Only the holder of the lock binds "<id>.sock", so
// removing a socket file left by an earlier copy cannot take it from a live one.
#include "platform/core/single_instance.h"

#include "platform/core/files.h"
#include "platform/core/loop.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

bool IsValidId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '{' || c == '}' || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// False when the path does not fit an address.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

// One later copy's connection while its bytes come in.
struct Connection {
    int fd = -1;
    std::string bytes;
    bool overflow = false;
    std::unique_ptr<QSocketNotifier> notifier;
};

struct SingleInstance::Impl {
    std::string id;
    std::string folder;
    int lockFd = -1;
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> listener;
    std::vector<std::unique_ptr<Connection>> connections;
    Handler handler;

    std::string SocketPath() const { return folder + id + ".sock"; }

    void Listen() {
        sockaddr_un address;
        if (!MakeAddress(SocketPath(), address)) return;
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        ::unlink(address.sun_path);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 8) != 0) {
            ::close(fd);
            return;
        }
        listenFd = fd;
        listener = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(listener.get(), &QSocketNotifier::activated, [this] { Accept(); });
    }

    void Accept() {
        for (;;) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            auto connection = std::make_unique<Connection>();
            connection->fd = fd;
            connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            Connection* raw = connection.get();
            QObject::connect(raw->notifier.get(), &QSocketNotifier::activated,
                             [this, raw] { Read(raw); });
            connections.push_back(std::move(connection));
        }
    }

    void Read(Connection* connection) {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::recv(connection->fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                std::size_t room = kMaxBytes - connection->bytes.size();
                if (static_cast<std::size_t>(n) > room) connection->overflow = true;
                if (!connection->overflow) connection->bytes.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            break; // the end of the hand-over, or a broken one
        }
        // An oversized hand-over still asks the first copy to come forward, with no arguments.
        std::vector<std::string> arguments;
        if (!connection->overflow) arguments = DecodeInstanceArguments(connection->bytes);
        Drop(connection);
        if (handler) {
            LoopEntry entry;
            handler(arguments);
        }
    }

    void Drop(Connection* connection) {
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            if (it->get() != connection) continue;
            // The notifier is in the middle of its own signal: it goes when the loop turns.
            connection->notifier->setEnabled(false);
            connection->notifier.release()->deleteLater();
            ::close(connection->fd);
            connections.erase(it);
            return;
        }
    }
};

SingleInstance::SingleInstance(std::string id, std::string folder) : impl_(new Impl) {
    impl_->id = std::move(id);
    impl_->folder = folder.empty() ? GetTempPath() : std::move(folder);
    if (!impl_->folder.empty() && impl_->folder.back() != '/') impl_->folder += '/';
}

SingleInstance::~SingleInstance() {
    for (auto& connection : impl_->connections)
        ::close(connection->fd);
    impl_->connections.clear();
    impl_->listener.reset();
    if (impl_->listenFd >= 0) {
        ::close(impl_->listenFd);
        ::unlink(impl_->SocketPath().c_str());
    }
    if (impl_->lockFd >= 0) ::close(impl_->lockFd);
}

bool SingleInstance::Acquire() {
    if (impl_->lockFd >= 0) return true;
    if (impl_->folder.empty() || !IsValidId(impl_->id)) return true;
    std::string path = impl_->folder + impl_->id + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    impl_->lockFd = fd;
    impl_->Listen();
    return true;
}

bool SingleInstance::NotifyFirst(const std::vector<std::string>& arguments, int waitMs) {
    sockaddr_un address;
    if (impl_->folder.empty() || !IsValidId(impl_->id) ||
        !MakeAddress(impl_->SocketPath(), address)) {
        return false;
    }
    const std::string bytes = EncodeInstanceArguments(arguments);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        // A first copy that hangs with its queue full must not hang this one: the connect and
        // the sends give up after the wait.
        timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
            return sent == bytes.size();
        }
        ::close(fd);
        // The first copy holds the lock but may not listen yet: it is starting right now.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SingleInstance::SetHandler(Handler handler) {
    impl_->handler = std::move(handler);
}

std::string EncodeInstanceArguments(const std::vector<std::string>& arguments) {
    std::string bytes;
    for (std::size_t i = 0; i < arguments.size() && i < SingleInstance::kMaxArguments; ++i) {
        // A zero byte cannot be inside a command-line argument; cut there all the same.
        bytes.append(arguments[i].c_str());
        bytes.push_back('\0');
    }
    return bytes;
}

std::vector<std::string> DecodeInstanceArguments(const std::string& bytes) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (arguments.size() < SingleInstance::kMaxArguments) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) break;
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

} // namespace platform
