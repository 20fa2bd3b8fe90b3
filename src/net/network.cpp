#include "net/network.h"

#include <algorithm>

namespace {

// A read takes at least this much, and up to the rest of a large packet at once, so a packet
// of any size arrives in few reads.
constexpr std::size_t kMinRead = 16 * 1024;
constexpr std::size_t kMaxRead = 1024 * 1024;

} // namespace

bool CNetwork::ConnectTo(std::uint16_t port, const std::string& host) {
    platform::AsyncSocket::Close();
    ++connection_;
    reassembler_.Clear();
    sendQueue_.Clear();
    receiveQueue_.clear();
    sendOffset_ = 0;
    return platform::AsyncSocket::Connect(host, port);
}

int CNetwork::SendPacket(Packet* packet, std::uint32_t length, bool encipher) {
    if (length < kPacketHeadSize || length > kMaxPacketLength) {
        OnError(kNetSending, kNetErrPacketTooLong);
        return 0;
    }
    // A peer that stops reading while the session goes on sending (a pong for each ping of a
    // flood) would otherwise hold every packet here.
    if (!FitsQueueBound(sendQueue_.Bytes(), length, sendBound_)) {
        FailSending(kNetErrQueueFull);
        return 0;
    }
    FramePacket(packet, length, encipher, cipher_);
    sendQueue_.PushBack(PacketPtr(packet));
    if (sendQueue_.Size() == 1) WriteQueued();
    return 1;
}

void CNetwork::FailOnOverflow() {
    if (!IsOpen()) return;
    OnError(kNetReceiving, kNetErrQueueFull);
}

bool CNetwork::GetPacket(Packet*& packet, std::uint32_t& length, std::uint16_t& command) {
    packet = nullptr;
    length = 0;
    command = 0;
    if (receiveQueue_.empty()) return false;
    packet = receiveQueue_.front().release();
    receiveQueue_.pop_front();
    length = packet->Length();
    command = packet->command;
    return true;
}

void CNetwork::Close() {
    DropConnection();
    OnClosed(false);
}

void CNetwork::DropConnection() {
    platform::AsyncSocket::Close();
    ++connection_;
    reassembler_.Clear();
}

void CNetwork::OnPacket(int) {}
void CNetwork::OnSent(Packet*, std::uint32_t) {}
void CNetwork::OnError(int, int) {}
void CNetwork::OnConnected() {}
void CNetwork::OnClosed(bool) {}

void CNetwork::OnSend(int error) {
    if (error != 0) {
        OnError(kNetSending, error);
        return;
    }
    WriteQueued();
}

// A send made from a hook while the writer runs only queues; the running writer takes it.
// The writer stops when a hook closes or replaces the connection.
void CNetwork::WriteQueued() {
    if (writing_) return;
    writing_ = true;
    const std::uint32_t connection = connection_;
    while (!sendQueue_.Empty() && connection == connection_) {
        Packet* head = sendQueue_.Front().get();
        const std::uint32_t length = head->Length();
        long written = Send(head->Bytes() + sendOffset_, length - sendOffset_);
        if (written >= 0) {
            sendOffset_ += static_cast<std::uint32_t>(written);
            if (sendOffset_ < length) continue;
            sendOffset_ = 0;
            Packet* sent = sendQueue_.TakeFront().release();
            OnSent(sent, length);
            continue;
        }
        const int code = LastError();
        if (code == platform::WSAEWOULDBLOCK) break;
        writing_ = false;
        FailSending(code);
        return;
    }
    writing_ = false;
}

// The connection cannot carry anything more: every queued packet is dropped and the failure
// reported once, not once per packet.
void CNetwork::FailSending(int code) {
    std::deque<PacketPtr> dropped = sendQueue_.TakeAll();
    sendOffset_ = 0;
    for (PacketPtr& packet : dropped) {
        const std::uint32_t droppedLength = packet->Length();
        OnSent(packet.release(), droppedLength);
    }
    OnError(kNetSending, code);
}

void CNetwork::OnReceive(int error) {
    if (error != 0) {
        reassembler_.Clear();
        OnError(kNetReceiving, error);
        return;
    }
    const std::size_t want = std::clamp(reassembler_.Missing(), kMinRead, kMaxRead);
    long got = Receive(reassembler_.Reserve(want), want);
    if (got < 0) {
        const int code = LastError();
        if (code == platform::WSAEWOULDBLOCK) return;
        reassembler_.Clear();
        OnError(kNetReceiving, code);
        return;
    }
    // An empty read means the stream ended; the close notification follows.
    if (got == 0) return;
    reassembler_.Commit(static_cast<std::size_t>(got));
    CutPackets();
}

// Stops as soon as a hook closes or replaces the connection: bytes that arrived behind the
// packet that ended it belong to no one.
void CNetwork::CutPackets() {
    const std::uint32_t connection = connection_;
    for (;;) {
        PacketPtr packet;
        switch (reassembler_.Next(cipher_, packet)) {
        case PacketReassembler::Result::kNeedMore:
            return;
        case PacketReassembler::Result::kBadHeader:
            OnError(kNetReceiving, kNetErrBadHeader);
            return;
        case PacketReassembler::Result::kPacket:
            break;
        }
        receiveQueue_.push_back(std::move(packet));
        OnPacket(static_cast<int>(receiveQueue_.size()));
        if (connection != connection_) return;
    }
}

void CNetwork::OnConnect(int error) {
    if (error != 0) {
        OnError(kNetConnecting, error);
        return;
    }
    OnConnected();
}

void CNetwork::OnClose(int error) {
    if (error != 0) {
        OnError(kNetClosing, error);
        return;
    }
    const std::uint32_t connection = connection_;
    OnClosed(true);
    // Nothing more can arrive; the socket is let go unless the hook already did so.
    if (connection == connection_) DropConnection();
}
