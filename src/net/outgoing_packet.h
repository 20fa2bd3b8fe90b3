// Requests the program makes to send: one call allocates the packet, fills in its head (the
// length in the header, the command) and copies the body bytes the caller has; the rest of
// the packet is zero, so a caller stores only its non-zero fields after it.
#pragma once

#include "net/packet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A packet of `length` bytes (the head's 8 included) for `command`, with `body` copied at
// offset 8. Null when the length is below the head or above kMaxPacketLength, when the body
// does not fit in it, or when memory runs out. Ready for SendPacket(packet, length, ...).
Packet* MakeOutgoingPacket(std::uint16_t command, std::uint32_t length, std::string_view body = {});
