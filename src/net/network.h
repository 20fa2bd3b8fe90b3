// CNetwork: a TCP connection that speaks in packets.
//
// Sending frames a packet (optionally enciphering its body), queues it and writes whole
// packets in the order they were handed in, resuming partial writes when the socket has
// room again. Receiving collects the byte stream, cuts complete packets out of it and queues
// them for GetPacket. Derived classes override the hooks; everything runs on the main thread,
// inside the message loop or the waits that pump it.
#pragma once

#include "foundation/ara_crypt.h"
#include "net/packet.h"
#include "net/packet_queue.h"
#include "net/packet_reassembler.h"
#include "platform/core/socket.h"

#include <cstdint>
#include <deque>
#include <string>

// Where an error reported through CNetwork::OnError arose.
enum NetErrorWhere : int {
    kNetReceiving = 0, // a failed read or a bad header
    kNetSending = 1,   // a failed write or a packet over the length limit
    kNetAccepting = 2,
    kNetConnecting = 3,
    kNetClosing = 4, // the connection ended with an error (a reset)
};

// Error codes of the framing layer itself, beside the Windows Sockets numbers.
constexpr int kNetErrPacketTooLong = 9996; // a send outside 8..0xFFFFFF bytes
constexpr int kNetErrBadHeader = 9997;     // a received header failed its check or is too short
constexpr int kNetErrQueueFull = 9995;     // a queue of the session's packets outgrew its bound

// The connecting side only: nothing in the program listens, so there is no listen or accept
// (and no OnAccepted hook); kNetAccepting stays in the list of places for the numbering.
class CNetwork : private platform::AsyncSocket {
public:
    CNetwork() = default;
    ~CNetwork() override = default;

    // Starts a connection on this object: any open socket is closed, both queues and every
    // partly received or partly sent byte are dropped, and a non-blocking connect begins.
    // True when the connect is under way (its end comes through OnConnected or OnError);
    // false when it cannot start.
    bool ConnectTo(std::uint16_t port, const std::string& host);

    // Frames and queues a packet, writing at once when nothing else is waiting. 1 when
    // queued: the packet belongs to the queue until OnSent hands it back. 0 when the length
    // is outside 8..0xFFFFFF: OnError(kNetSending, kNetErrPacketTooLong) is called and the
    // caller keeps the packet. 0 too when the packet would take the queue past its bound
    // (SetSendQueueBound; a peer that does not read): every queued packet is handed back
    // through OnSent, OnError(kNetSending, kNetErrQueueFull) is called and the caller keeps
    // the packet.
    int SendPacket(Packet* packet, std::uint32_t length, bool encipher);
    // The bytes the send queue may hold (see packet_queue.h); kMaxQueuedPacketBytes at first.
    void SetSendQueueBound(std::size_t bytes) { sendBound_ = bytes; }

    // A queue of this session's received packets (the main dialog's, a screen's) outgrew its
    // bound: the connection ends as a failed one does, through
    // OnError(kNetReceiving, kNetErrQueueFull). Nothing when no connection is open.
    void FailOnOverflow();

    // Takes the oldest received packet; false (and all three zero) when none is waiting.
    // The caller owns the packet.
    bool GetPacket(Packet*& packet, std::uint32_t& length, std::uint16_t& command);

    // Ends the connection and drops the bytes of any partly received packet, then calls
    // OnClosed(false), also when no socket was open. Packets already queued stay queued.
    virtual void Close();

    using platform::AsyncSocket::IsOpen;

protected:
    // A complete packet was queued; `count` packets are now waiting.
    virtual void OnPacket(int count);
    // The packet left the send queue, written whole or dropped after a failure; the
    // override owns it from here.
    virtual void OnSent(Packet* packet, std::uint32_t length);
    virtual void OnError(int where, int code);
    virtual void OnConnected();
    // The connection ended: by Close (byPeer false) or by the peer's orderly close (true).
    virtual void OnClosed(bool byPeer);

    // The body cipher, for packets whose fields are enciphered on their own.
    CARACrypt& Cipher() { return cipher_; }

private:
    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;

    void WriteQueued();
    // Hands every queued packet back through OnSent, then reports the failure once.
    void FailSending(int code);
    void CutPackets();
    void DropConnection();

    PacketQueue<PacketPtr> sendQueue_;
    std::size_t sendBound_ = kMaxQueuedPacketBytes;
    std::deque<PacketPtr> receiveQueue_;
    PacketReassembler reassembler_;
    std::uint32_t sendOffset_ = 0; // bytes of the head packet already written
    bool writing_ = false;
    std::uint32_t connection_ = 0; // changes whenever the connection is closed or replaced
    CARACrypt cipher_;
};
