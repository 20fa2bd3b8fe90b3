// Packets as bytes on the wire, for scripted peers, and a scripted game server that logs the
// client in and keeps what it sends.
#pragma once

#include "foundation/ara_crypt.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "support/pump.h"
#include "support/scripted_peer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// One framed packet: header, command, use count 0, the body (enciphered when asked).
inline std::string Frame(std::uint16_t command, const std::string& body, bool encipher = false) {
    CARACrypt cipher;
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    PacketPtr packet(AllocPacket(length));
    packet->command = command;
    std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    FramePacket(packet.get(), length, encipher, cipher);
    return std::string(reinterpret_cast<const char*>(packet->Bytes()), length);
}

// A packet's command and the length its header gives; 0 when it is too short for them.
inline std::uint16_t FrameCommand(const std::string& packet) {
    std::uint16_t command = 0;
    if (packet.size() >= 6) std::memcpy(&command, packet.data() + 4, 2);
    return command;
}
inline std::uint32_t FrameLength(const std::string& packet) {
    std::uint32_t header = 0;
    if (packet.size() >= 4) std::memcpy(&header, packet.data(), 4);
    return header & Packet::kLengthMask;
}

// A game server on 127.0.0.1 for one client connection: it greets the client as user 0x1234
// with the session key "ABCDEFGH", answers the login with `status`, then keeps every packet the
// client sends, sends what the test queues and answers the requests it was told to answer.
class GameServerPeer {
public:
    // A command the test sends itself through the session, to close a sequence.
    static constexpr std::uint16_t kMarker = 1999;

    explicit GameServerPeer(std::uint16_t status = 11000)
        : peer_([this, status](ScriptedPeer& p) {
              auto c = p.Accept();
              if (!c) return;
              c->Write(std::string("\x12\x00\x00\x09\xA8\x00\x00\x00\x34\x12\x10\x3A\xA6\x56"
                                   "\x7E\xBA\x59\xAB",
                                   18));
              ReadPeerPacket(*c); // the login request
              std::string reply(reinterpret_cast<const char*>(&status), 2);
              reply += '\x01';
              c->Write(Frame(1502, reply));
              while (!p.Stopping()) {
                  std::vector<std::string> out;
                  {
                      std::lock_guard<std::mutex> lock(lock_);
                      out.swap(outbox_);
                  }
                  for (const std::string& frame : out)
                      c->Write(frame);
                  std::string packet = ReadPeerPacket(*c, 50);
                  if (packet.size() < 8) continue;
                  std::lock_guard<std::mutex> lock(lock_);
                  sent_.push_back(packet);
                  auto answer = answers_.find(FrameCommand(packet));
                  if (answer != answers_.end()) outbox_.push_back(answer->second);
              }
          }) {}

    std::uint16_t Port() const { return peer_.Port(); }

    // Connects `theNetworkClient` here as "alice"; true once the session is logged in.
    bool ConnectClient() {
        LoginRecord record;
        record.serverName = "test";
        record.host = "127.0.0.1";
        record.port = Port();
        record.account = "alice";
        record.password = "secret";
        return theNetworkClient.Connect(record, 5000, nullptr) && theNetworkClient.IsConnected();
    }

    // Sends a packet to the client.
    void Send(std::uint16_t command, const std::string& body) {
        std::lock_guard<std::mutex> lock(lock_);
        outbox_.push_back(Frame(command, body));
    }
    // From now on answers every `request` the client sends with (command, body).
    void AnswerWith(std::uint16_t request, std::uint16_t command, const std::string& body) {
        std::lock_guard<std::mutex> lock(lock_);
        answers_[request] = Frame(command, body);
    }

    // Every packet the client sent with this command so far.
    std::vector<std::string> Sent(std::uint16_t command) {
        std::lock_guard<std::mutex> lock(lock_);
        std::vector<std::string> out;
        for (const std::string& p : sent_)
            if (FrameCommand(p) == command) out.push_back(p);
        return out;
    }

    // Every packet the client sent since the last call, up to the marker the test sends now
    // through `theNetworkClient` (the marker left out).
    std::vector<std::string> SentBeforeMarker() {
        Packet* marker = AllocPacket(kPacketHeadSize);
        marker->command = kMarker;
        EXPECT_EQ(theNetworkClient.SendPacket(marker, kPacketHeadSize, false), 1);
        std::vector<std::string> out;
        EXPECT_TRUE(PumpUntil(
            [&] {
                std::lock_guard<std::mutex> lock(lock_);
                while (taken_ < sent_.size()) {
                    out.push_back(sent_[taken_++]);
                    if (FrameCommand(out.back()) == kMarker) return true;
                }
                return false;
            },
            5000));
        if (!out.empty() && FrameCommand(out.back()) == kMarker) out.pop_back();
        return out;
    }

private:
    std::mutex lock_;
    std::vector<std::string> sent_;
    std::size_t taken_ = 0;
    std::vector<std::string> outbox_;
    std::map<std::uint16_t, std::string> answers_;
    ScriptedPeer peer_; // last: its thread uses the members above
};

} // namespace testsupport
