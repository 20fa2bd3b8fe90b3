// Feeds a server's byte stream, cut into packets, into the session's packet handlers without
// a socket: hellos, login replies, pings, lobby packets and everything else a hostile server
// might send, with any length.
#include "foundation/ara_crypt.h"
#include "net/network_client.h"
#include "net/packet_reassembler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CARACrypt cipher;
    PacketReassembler reassembler;
    CNetworkClient session;
    reassembler.Append(data, size);
    for (;;) {
        PacketPtr packet;
        if (reassembler.Next(cipher, packet) != PacketReassembler::Result::kPacket) break;
        const std::uint32_t length = packet->Length();
        session.HandleSessionPacket(packet.release(), length);
    }
    return 0;
}
