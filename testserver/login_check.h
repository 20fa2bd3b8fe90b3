// Reading and checking a client's login request (NET_LOGIN_REQ), already deciphered.
//
// Body, offsets from the packet start: 8 the client identifier and its zero (37 bytes); 45
// the session key from the hello and its zero, zero-padded to 9 bytes; 54 two zero bytes;
// 56 u32 code page; 60 u8 icon type; 61 the login text and its zero; then two zero bytes.
// The packet is exactly n + 64 bytes for a login text of n bytes. The login text holds
// twelve fields separated by the byte 0x01: account, password, product version, edition,
// operating system, processor, keyboard layout, display, memory, local addresses, adapter
// addresses and a last field.
#pragma once

#include "net/packet.h"

#include <cstdint>
#include <string>
#include <vector>

struct LoginRequest {
    std::uint32_t codePage = 0;
    std::uint8_t iconType = 0;
    std::vector<std::string> fields; // the twelve fields of the login text

    const std::string& Account() const { return fields[0]; }
    const std::string& Password() const { return fields[1]; }
};

// True when every rule holds; otherwise false with `defect` saying which one failed.
bool ReadLoginRequest(const Packet& packet, std::uint32_t length, const std::string& sessionKey,
                      LoginRequest& request, std::string& defect);
