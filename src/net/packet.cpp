/*
 * Keeps the body key and the out-of-line steps of counting, releasing and enciphering packets.
 */
#include "net/packet.h"

#include "foundation/ara_crypt.h"
#include "net/packet_heap.h"

const std::string kPacketKey = "Brambly";

std::size_t LivePacketCount() {
    return packetheap::Live();
}

void ReleaseSentPacket(Packet* packet) {
    if (!packet) return;
    if (packet->useCount != 0) --packet->useCount;
    // Counts 0 and 1 both free the block now; 2 becomes 1 and waits for another release.
    if (packet->useCount == 0) FreePacket(packet);
}

PacketHeader FrameEnciphered(Packet* packet, std::uint32_t length, CARACrypt& cipher) {
    cipher.Transform(kPacketKey, packet->Bytes() + kPacketHeadSize, length - kPacketHeadSize);
    packet->header = MakeHeader(length, true);
    return packet->header;
}
