#include "table/table_command_window.h"

Packet* WithLength(Packet* packet, std::uint32_t length) {
    // The header never claims more bytes than the block holds.
    if (packet && length >= kPacketHeadSize && length <= packet->Length())
        packet->header = (packet->header & ~Packet::kLengthMask) | length;
    return packet;
}

void TableCommandWindow::SendPacket(Packet* packet, std::uint32_t length) {
    if (packet) SendRequest(WithLength(packet, length));
}
