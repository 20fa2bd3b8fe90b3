// Non-blocking TCP client sockets whose readiness arrives as notifications through the main
// thread's message loop, with the rules the network code was written for:
//  - the end of a connect is always reported later through OnConnect, also when the connect
//    finished or was refused at once;
//  - OnReceive comes once when data is waiting and again only after the next Receive;
//  - the peer's orderly close (or a Receive that finds the stream ended) becomes OnClose(0),
//    a reset OnClose with the error;
//  - OnSend comes once after a successful connect and after a Send that would have blocked;
//  - writing to a broken connection returns an error, never raises SIGPIPE;
//  - every error is a Windows Sockets number (the WSAE* values below).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAEDISCON = 10101;
constexpr int WSASYSCALLFAILURE = 10107;
constexpr int WSAHOST_NOT_FOUND = 11001;

// The Windows Sockets number for an errno value (WSASYSCALLFAILURE for one without a match).
int WsaErrorFromErrno(int error);

class AsyncSocket {
public:
    AsyncSocket();
    virtual ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // Closes any open socket and starts a connect to an IPv4 host (dotted address or name,
    // resolved at once). True when the connect is under way; its end comes through OnConnect.
    // False when it cannot start: the host is unknown (WSAHOST_NOT_FOUND) or no socket could
    // be made or used for that address (LastError says why).
    bool Connect(const std::string& host, std::uint16_t port);

    // Bytes read (at least 1); 0 when the peer has ended the stream (OnClose(0) follows);
    // -1 on failure with LastError, WSAEWOULDBLOCK when nothing is waiting.
    long Receive(void* buffer, std::size_t length);

    // Bytes written, possibly fewer than asked; -1 on failure with LastError. WSAEWOULDBLOCK
    // (also while the connect is under way) means: try again at the next OnSend.
    long Send(const void* buffer, std::size_t length);

    // Closes the socket; notifications still queued for it are dropped. No notification.
    void Close();

    bool IsOpen() const;
    int LastError() const;

protected:
    virtual void OnReceive(int error);
    virtual void OnSend(int error);
    virtual void OnConnect(int error);
    virtual void OnClose(int error);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
