// CNetworkISClient: one query of the list server for the game servers.
//
// A query connects; the list server answers the connection with one NET_SERVER_LIST packet
// and the client closes. Everything goes to the notify window (the welcome screen, with
// WM_APP_SERVERLIST):
//   (NET_SERVER_LIST, Packet*)  the list; the window owns and frees it
//   (kNotifyClosed, 0)          after every close, including the one that starts each query
//   (kNotifyLoginStatus, 11001, 11017 or where << 16 | code)  the query failed
//   (kNotifyNetError, where << 16 | code)  a network error outside a query
#pragma once

#include "net/network.h"
#include "net/notify_post.h"

#include <cstdint>
#include <string>

constexpr std::uint32_t WM_APP_SERVERLIST = platform::WM_APP + 23;

class CNetworkISClient : public CNetwork {
public:
    void SetNotifyWindow(platform::Hwnd window, std::uint32_t message);

    // Runs one query and waits for its answer, pumping messages, at most `timeoutMs`. True
    // when a packet, an error or the server's close ended the wait; false when the connect
    // cannot start (11001 posted), the time ran out (11017 posted; a list that comes later is
    // still posted) or a query of this object is already waiting (nothing posted).
    bool QueryServerList(const std::string& host, std::uint16_t port, std::uint32_t timeoutMs);

protected:
    void OnPacket(int count) override;
    void OnSent(Packet* packet, std::uint32_t length) override;
    void OnError(int where, int code) override;
    void OnClosed(bool byPeer) override;

private:
    NotifyTarget notify_;
    bool waiting_ = false;
    bool waitRunning_ = false;
};
