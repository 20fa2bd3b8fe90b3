#include "testserver/friend_packets.h"

#include "testserver/body_writer.h"

#include "net/packet_fields.h"
#include "platform/core/text.h"

#include <algorithm>

namespace {

constexpr char kSeparator = '\x01';
constexpr std::size_t kEditActionOffset = 8, kEditNameOffset = 9;
constexpr std::size_t kMessageTextOffset = 8;
// A name longer than an account's can name none; the request text is read this far.
constexpr std::size_t kMaxRequestText = kMaxFriendNameBytes + 1 + 4096;

std::string Cut(std::string_view text, std::size_t maxBytes) {
    return std::string(platform::Big5Truncate(text, maxBytes));
}

// "name\x01server\x01place", each field cut to its size.
std::string LineText(const FriendLine& line) {
    return Cut(line.name, kMaxFriendNameBytes) + kSeparator +
           Cut(line.server, kMaxFriendRemarkBytes) + kSeparator +
           Cut(line.place, kMaxFriendRemarkBytes);
}

} // namespace

std::string FriendListBody(const std::vector<FriendLine>& lines) {
    BodyWriter body;
    const std::size_t count = std::min<std::size_t>(lines.size(), 0xFFFF);
    body.U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        // The entry's length byte counts itself, the kind, the text and its zero: at most
        // 2 + 32 + 1 + 63 + 1 + 63 + 1, always below 256.
        const std::string text = LineText(lines[i]);
        body.U8(static_cast<std::uint8_t>(2 + text.size() + 1)).U8(lines[i].kind).Text(text);
    }
    return body.Take();
}

std::string FriendEditResultBody(bool done, const FriendLine& line) {
    return BodyWriter().U8(done ? 1 : 0).U8(line.kind).U8(0).Text(LineText(line)).Take();
}

std::string FriendStateBody(const FriendLine& line) {
    return BodyWriter().U8(line.kind).U8(0).Text(LineText(line)).Take();
}

std::string PrivateMessageBody(std::string_view sender, std::string_view text) {
    return BodyWriter()
        .Text(Cut(sender, kMaxFriendNameBytes) + kSeparator + Cut(text, kMaxPrivateText))
        .Take();
}

FriendEditRequest ReadFriendEditRequest(const Packet& packet) {
    const PacketFields fields(packet);
    FriendEditRequest request;
    request.action = fields.Read<std::uint8_t>(kEditActionOffset);
    const std::string name = fields.Text(kEditNameOffset, kMaxRequestText);
    request.complete = fields.Has(kEditActionOffset, 1) && !name.empty();
    // Kept whole: a name longer than any account's then finds none instead of another's.
    request.name = name;
    return request;
}

PrivateMessageRequest ReadPrivateMessageRequest(const Packet& packet) {
    const PacketFields fields(packet);
    const std::string text = fields.Text(kMessageTextOffset, kMaxRequestText + kMaxPrivateText);
    PrivateMessageRequest request;
    const std::size_t split = text.find(kSeparator);
    if (split == std::string::npos || split == 0 || split + 1 == text.size()) return request;
    request.complete = true;
    request.partner = text.substr(0, split);
    // Further separators belong to the message.
    request.text = Cut(std::string_view(text).substr(split + 1), kMaxPrivateText);
    return request;
}
