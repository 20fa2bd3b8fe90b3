// The login request (NET_LOGIN_REQ) and the record it is built from.
//
// Body, from packet offset 8: the client identifier and a zero byte (37 bytes); the session
// key from the server's hello, at most 8 characters, zero-terminated (9 bytes); 2 zero bytes;
// u32 code page; u8 icon type; the login text and its zero; 2 zero bytes. Total n + 64 bytes
// for a login text of n bytes. The packet goes out with its body enciphered.
#pragma once

#include "net/packet.h"

#include <cstdint>
#include <string>

// What the application fills in before a login. Texts are Big5.
struct LoginRecord {
    std::string serverName;
    std::string host;
    std::uint16_t port = 0;
    std::string account;
    std::string password;
    std::string edition;
    std::string productVersion;
    std::string operatingSystem;
    std::string processor;
    std::string keyboardLayout;
    std::string display;
    std::string memory;
    std::string localAddresses;   // each address followed by ","
    std::string adapterAddresses; // each address followed by ","
    std::uint32_t codePage = 0;
    std::uint8_t iconType = 0;
};

extern const char kClientIdentifier[]; // "7D3E19A0-4B62-4f1c-8E25-C09A61F4B2D7"

// The twelve fields joined by the byte 0x01: account, password, product version, edition,
// operating system, processor, keyboard layout, display, memory, local addresses, adapter
// addresses and "0". Each field keeps to the size the servers know (account, edition and
// product version 32 bytes, password 16, the machine texts 128), cut without splitting a
// double-byte character; an address list loses the whole addresses that do not fit.
std::string BuildLoginText(const LoginRecord& record);

// A new, not yet enciphered login request and its length.
Packet* MakeLoginRequest(const LoginRecord& record, const std::string& sessionKey,
                         std::uint32_t& length);
