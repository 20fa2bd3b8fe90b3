// Readiness is watched with QSocketNotifiers. A notifier that fires is switched off and
// only posts a message to the socket's own hidden target; the hooks run when that message is
// dispatched, in order with every other posted message, never inside Qt's notifier signal.
// Each message carries the serial of the connection it belongs to, so notifications of a
// connection that was closed (or replaced) in the meantime are dropped.
#include "platform/core/socket.h"

#include "platform/core/loop.h"

#include <QObject>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

// Several errno values share one number here, so the result cannot be mapped back. A connect still
// under way (EINPROGRESS) reads as WSAEWOULDBLOCK, which Receive and Send test for after
// translation.
int WsaErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, and two equal case labels do not compile,
    // hence the condition around the next label.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    // A send on a broken connection ends in EPIPE because MSG_NOSIGNAL suppresses the signal;
    // callers see it as a reset.
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    default:
        return WSASYSCALLFAILURE;
    }
}

namespace {

constexpr std::uint32_t kSocketMessage = WM_USER + 0x3A0;

// The values must fit in the low 8 bits of wParam, since Pack puts the error directly above them.
enum Event : std::uintptr_t { kReadable = 1, kWritable, kConnectDone, kClosed };

// Pack(kConnectDone, 10061) gives 3 + 10061 * 256 = 2575619; Deliver gets 3 back with & 0xFF and
// 10061 with >> 8.
std::uintptr_t Pack(Event event, int error) {
    return event | (static_cast<std::uintptr_t>(error) << 8);
}

// Errors that a connect may report at once on Linux but that a Windows socket reports
// through the connect notification: the peer or the network said no.
bool IsLateConnectError(int error) {
    switch (error) {
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ECONNRESET:
        return true;
    default:
        return false;
    }
}

// A dotted address is taken without a lookup. A name goes through getaddrinfo, which blocks the
// calling thread until it answers, and the first IPv4 result is used.
bool ResolveIPv4(const std::string& host, in_addr& address) {
    if (host.empty()) return false;
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

// Holds the descriptor, its two notifiers and the target that turns queued messages into hook
// calls on the owner. The hooks are called from Deliver and DeliverReadable, so a hook that closes
// the socket does not delete a notifier that is still emitting.
class AsyncSocket::Impl {
public:
    explicit Impl(AsyncSocket& owner) : owner_(owner) {}
    ~Impl() { CloseFd(); }

    bool Connect(const std::string& host, std::uint16_t port) {
        CloseFd();
        if (!target_) target_ = std::make_unique<Target>(*this);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        // The host is resolved before a socket exists, so a failed lookup leaves the object
        // closed.
        if (!ResolveIPv4(host, address.sin_addr)) return Refuse(WSAHOST_NOT_FOUND);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return Refuse(WsaErrorFromErrno(errno));
        ++serial_;
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // Even an immediate success is queued, so OnConnect does not run before Connect has
            // returned to its caller.
            Post(kConnectDone, 0);
            return true;
        }
        int error = errno;
        // The kernel reports the end of a pending connect, good or bad, by making the socket
        // writable.
        if (error == EINPROGRESS) {
            connectPending_ = true;
            WatchWrite();
            return true;
        }
        // The descriptor stays open here: Deliver drops messages for a closed socket, so closing
        // it now would lose the failure report.
        if (IsLateConnectError(error)) {
            Post(kConnectDone, WsaErrorFromErrno(error));
            return true;
        }
        CloseFd();
        return Refuse(WsaErrorFromErrno(error));
    }

    long Receive(void* buffer, std::size_t length) {
        if (fd_ < 0) return Fail(WSAENOTSOCK);
        ssize_t n = ::recv(fd_, buffer, length, 0);
        if (n > 0) {
            // Reading is watched again after each successful read. The notifier reports a state,
            // not a change, so bytes left in the kernel by a short buffer bring another OnReceive.
            WatchRead();
            return static_cast<long>(n);
        }
        if (n == 0) {
            // closeReported_ is shared with DeliverReadable, so the end of a stream is announced
            // once, whichever of the two finds it. Reading is not watched again after that.
            if (!closeReported_) {
                closeReported_ = true;
                Post(kClosed, 0);
            }
            return 0;
        }
        int error = WsaErrorFromErrno(errno);
        if (error == WSAEWOULDBLOCK) WatchRead();
        return Fail(error);
    }

    long Send(const void* buffer, std::size_t length) {
        if (fd_ < 0) return Fail(WSAENOTSOCK);
        // The caller can wait for OnSend here because Deliver posts kWritable after a successful
        // connect.
        if (connectPending_) return Fail(WSAEWOULDBLOCK);
        ssize_t n = ::send(fd_, buffer, length, MSG_NOSIGNAL);
        // A partial write does not start the write watch. A caller with bytes left must go on
        // sending until it gets WSAEWOULDBLOCK, or no OnSend will follow.
        if (n >= 0) return static_cast<long>(n);
        int error = WsaErrorFromErrno(errno);
        if (error == WSAEWOULDBLOCK) WatchWrite();
        return Fail(error);
    }

    // Notifiers go before the descriptor, so neither watches a closed or reused number. The new
    // serial makes queued messages stale, while lastError_ and target_ survive for the caller and
    // the next Connect.
    void CloseFd() {
        delete readNotifier_;
        readNotifier_ = nullptr;
        delete writeNotifier_;
        writeNotifier_ = nullptr;
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            ++serial_;
        }
        connectPending_ = false;
        closeReported_ = false;
    }

    bool IsOpen() const { return fd_ >= 0; }
    int LastError() const { return lastError_; }

private:
    class Target : public MessageTarget {
    public:
        explicit Target(Impl& impl) : impl_(impl) {}
        std::intptr_t OnMessage(const Message& message) override {
            if (message.id == kSocketMessage) impl_.Deliver(message);
            return 0;
        }

    private:
        Impl& impl_;
    };

    bool Refuse(int error) {
        lastError_ = error;
        return false;
    }

    long Fail(int error) {
        lastError_ = error;
        return -1;
    }

    // The message takes the serial of this moment, which Deliver compares with the serial at
    // dispatch.
    void Post(Event event, int error) {
        PostMessage(target_->Handle(),
                    {kSocketMessage, Pack(event, error), static_cast<std::intptr_t>(serial_)});
    }

    void WatchRead() {
        if (!readNotifier_) {
            readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
            QObject::connect(readNotifier_, &QSocketNotifier::activated, [this] {
                // Without this the notifier would fire on every turn of the loop while data waits,
                // and fill the queue with duplicates.
                readNotifier_->setEnabled(false);
                Post(kReadable, 0);
            });
        }
        readNotifier_->setEnabled(true);
    }

    // One notifier serves two waits: connectPending_ tells whether writability means the end of
    // the connect or room for more data.
    void WatchWrite() {
        if (!writeNotifier_) {
            writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write);
            QObject::connect(writeNotifier_, &QSocketNotifier::activated, [this] {
                writeNotifier_->setEnabled(false);
                if (!connectPending_) {
                    Post(kWritable, 0);
                    return;
                }
                connectPending_ = false;
                int error = 0;
                socklen_t size = sizeof error;
                // SO_ERROR holds the result of the finished connect, 0 for success; writability
                // alone does not tell which it was.
                if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
                Post(kConnectDone, WsaErrorFromErrno(error));
            });
        }
        writeNotifier_->setEnabled(true);
    }

    void Deliver(const Message& message) {
        // For example, a socket opened as serial 1, closed (2) and opened again (3) ignores a
        // message still carrying 1.
        if (fd_ < 0 || static_cast<std::uint32_t>(message.lParam) != serial_) return;
        const int error = static_cast<int>(message.wParam >> 8);
        switch (static_cast<Event>(message.wParam & 0xFF)) {
        case kReadable:
            return DeliverReadable();
        case kWritable:
            return owner_.OnSend(0);
        case kClosed:
            return owner_.OnClose(error);
        case kConnectDone: {
            // OnConnect may close the socket or connect again, so the serial is compared
            // afterwards to avoid starting watches for another connection. The hook must leave the
            // object alive, as its members are read after the call.
            const std::uint32_t serial = serial_;
            owner_.OnConnect(error);
            if (error != 0 || fd_ < 0 || serial != serial_) return;
            WatchRead();
            Post(kWritable, 0);
            return;
        }
        }
    }

    // The notifier only says "readable": a peek tells data from the end of the stream or a
    // reset, which become the close notification.
    void DeliverReadable() {
        // MSG_PEEK leaves the byte in place for the owner's Receive.
        char byte;
        ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK);
        if (n > 0) return owner_.OnReceive(0);
        int error = n == 0 ? 0 : WsaErrorFromErrno(errno);
        // A Receive made between the notifier firing and this message may have taken the data
        // already; then the watch restarts without a call to OnReceive.
        if (error == WSAEWOULDBLOCK || error == WSAEINTR) return WatchRead();
        if (closeReported_) return;
        closeReported_ = true;
        owner_.OnClose(error);
    }

    AsyncSocket& owner_;
    std::unique_ptr<Target> target_; // made by the first connect, lives as long as the socket
    // -1 means closed; IsOpen and the guards in Receive, Send and Deliver rely on it.
    int fd_ = -1;
    std::uint32_t serial_ = 0; // changes with every socket opened or closed
    bool connectPending_ = false;
    bool closeReported_ = false;
    int lastError_ = 0;
    // Both are created at first use for the current descriptor and deleted by CloseFd, so they are
    // not carried over to the next connection.
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
};

AsyncSocket::AsyncSocket() : impl_(std::make_unique<Impl>(*this)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
AsyncSocket::~AsyncSocket() = default;

bool AsyncSocket::Connect(const std::string& host, std::uint16_t port) {
    return impl_->Connect(host, port);
}

long AsyncSocket::Receive(void* buffer, std::size_t length) {
    return impl_->Receive(buffer, length);
}

long AsyncSocket::Send(const void* buffer, std::size_t length) {
    return impl_->Send(buffer, length);
}

void AsyncSocket::Close() {
    impl_->CloseFd();
}

bool AsyncSocket::IsOpen() const {
    return impl_->IsOpen();
}

int AsyncSocket::LastError() const {
    return impl_->LastError();
}

// The default hooks ignore their events; a derived class overrides those it needs. OnReceive and
// OnSend are called with 0, while OnConnect and OnClose may carry an error.
void AsyncSocket::OnReceive(int) {}
void AsyncSocket::OnSend(int) {}
void AsyncSocket::OnConnect(int) {}
void AsyncSocket::OnClose(int) {}

} // namespace platform
