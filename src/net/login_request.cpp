/*
 * Turns a LoginRecord and a session key into one packet. BuildLoginText cuts and joins the texts,
 * then MakeLoginRequest sizes the packet from the result and copies each part to its offset. The
 * login text goes last because its length varies, so the offsets before it stay constant. The body
 * is left in the clear here; enciphering happens when the packet is sent.
 */
#include "net/login_request.h"

#include "platform/core/text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

const char kClientIdentifier[] = "7D3E19A0-4B62-4f1c-8E25-C09A61F4B2D7";

namespace {

constexpr char kFieldSeparator = '\x01';
constexpr std::size_t kShortField = 16;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kMachineField = 128;
constexpr std::size_t kSessionKeyLength = 8;

constexpr std::size_t kIdentifierOffset = 8;
constexpr std::size_t kSessionKeyOffset = 45;
constexpr std::size_t kCodePageOffset = 56;
constexpr std::size_t kIconTypeOffset = 60;
constexpr std::size_t kLoginTextOffset = 61;
// The 61 bytes before the text plus the three zero bytes that follow it.
constexpr std::size_t kFixedSize = 64; // everything but the login text

// Record fields are zero-terminated texts: a zero byte ends one.
std::string_view AsText(const std::string& field) {
    return std::string_view(field).substr(0, field.find('\0'));
}

std::string Field(const std::string& field, std::size_t limit) {
    return std::string(platform::Big5Truncate(AsText(field), limit));
}

std::string AddressList(const std::string& list) {
    std::string_view text = AsText(list);
    if (text.size() > kMachineField) {
        // With ten entries of 15 bytes, commas included, the 150 bytes are cut to 128; the last
        // comma is then at index 119, so 120 bytes, eight whole entries, remain.
        text = text.substr(0, kMachineField);
        text = text.substr(0, text.rfind(',') + 1); // npos + 1 == 0: not even one fits
    }
    return std::string(text);
}

} // namespace

std::string BuildLoginText(const LoginRecord& r) {
    const std::string fields[] = {
        Field(r.account, kNameField),
        Field(r.password, kShortField),
        Field(r.productVersion, kNameField),
        Field(r.edition, kNameField),
        Field(r.operatingSystem, kMachineField),
        Field(r.processor, kMachineField),
        Field(r.keyboardLayout, kMachineField),
        Field(r.display, kMachineField),
        Field(r.memory, kMachineField),
        AddressList(r.localAddresses),
        AddressList(r.adapterAddresses),
        "0",
    };
    std::string text = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i) {
        text += kFieldSeparator;
        text += fields[i];
    }
    return text;
}

Packet* MakeLoginRequest(const LoginRecord& record, const std::string& sessionKey,
                         std::uint32_t& length) {
    const std::string text = BuildLoginText(record);
    length = static_cast<std::uint32_t>(text.size() + kFixedSize);
    Packet* packet = AllocPacket(length);
    if (!packet) return nullptr;
    packet->command = NET_LOGIN_REQ;
    unsigned char* bytes = packet->Bytes();
    // The zero bytes between and after the parts are not written here, so the packet must come
    // zeroed from AllocPacket. A 5-byte session key, for instance, leaves bytes 50 to 53
    // untouched.
    std::memcpy(bytes + kIdentifierOffset, kClientIdentifier, sizeof kClientIdentifier - 1);
    std::memcpy(bytes + kSessionKeyOffset, sessionKey.data(),
                std::min(sessionKey.size(), kSessionKeyLength));
    StoreU32(bytes + kCodePageOffset, record.codePage);
    bytes[kIconTypeOffset] = record.iconType;
    std::memcpy(bytes + kLoginTextOffset, text.data(), text.size());
    return packet;
}
