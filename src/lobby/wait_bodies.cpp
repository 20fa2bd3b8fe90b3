/*
 * Reads the bodies of received packets into plain values and builds the packets sent in return.
 * The readers check with PacketFields::Has that the fixed fields lie inside the packet before
 * reading them, and those returning bool give false when they do not. ReadSeatList and
 * ReadPlayerJoin share ReadSeatEntry, since both carry the same entry layout. The builders hand on
 * what MakeOutgoingPacket returns and can give nullptr.
 */
#include "lobby/wait_bodies.h"

#include "net/outgoing_packet.h"
#include "net/packet.h"
#include "net/packet_fields.h"
#include "platform/core/text.h"

namespace {

constexpr std::size_t kBody = kPacketHeadSize;

// Seat entry offsets from the entry's first byte.
constexpr std::size_t kEntryAccount = 4;
constexpr std::size_t kEntryUser = 8;
constexpr std::size_t kEntryChair = 10;
constexpr std::size_t kEntryPointsLow = 16;
constexpr std::size_t kEntryPointsHigh = 20;
constexpr std::size_t kEntryValue1 = 24;
constexpr std::size_t kEntryValue2 = 28;
constexpr std::size_t kEntryIconType = 32;
// The states are not stored in order: the third lies at 33, ahead of the first at 34 and the
// second at 35.
constexpr std::size_t kEntryThirdState = 33;
constexpr std::size_t kEntryFirstState = 34;
constexpr std::size_t kEntrySecondState = 35;
constexpr std::size_t kEntryMaster = 37;
constexpr std::size_t kEntryText = 38;

constexpr std::size_t kSeatListCount = kBody;
constexpr std::size_t kSeatListFirst = kBody + 1;

constexpr std::size_t kIconAccount = kBody;
constexpr std::size_t kIconType = kBody + 4;
// The byte between the type at 4 and this 16-bit length at 6 is not read.
constexpr std::size_t kIconLength = kBody + 6;
constexpr std::size_t kIconData = kBody + 8;

constexpr std::uint8_t kAvatarIcon = 252;
constexpr std::uint8_t kJpegIcon = 253;
constexpr std::uint8_t kGifIcon = 254;

constexpr std::uint32_t kStakeSetSize = 20;

std::string Cut(std::string_view text, std::size_t maxBytes) {
    return std::string(platform::Big5Truncate(text, maxBytes));
}

// The entry at `at` when it is whole: its length byte non-zero, at least the fixed fields,
// and inside the packet. `length` receives the entry's length.
bool ReadSeatEntry(const Packet& packet, std::size_t at, SeatEntryBody& out, std::size_t& length) {
    const PacketFields fields(packet);
    if (!fields.Has(at, 1)) return false;
    length = fields.Read<std::uint8_t>(at);
    // A zero length would keep ReadSeatList on the same entry. The minimum also keeps `length -
    // kEntryText` below from wrapping, so kMinLength must not drop under kEntryText.
    if (length < SeatEntryBody::kMinLength || !fields.Has(at, length)) return false;

    // Clears what the caller's struct held before; an entry refused above leaves it untouched.
    out = SeatEntryBody();
    out.accountId = fields.Read<std::uint32_t>(at + kEntryAccount);
    out.userId = fields.Read<std::uint16_t>(at + kEntryUser);
    // A chair outside 0-3 still names one of the four places.
    out.chair = fields.Read<std::uint8_t>(at + kEntryChair) & 3;
    // Both halves are widened to 64 bits first, as shifting a 32-bit value by 32 is undefined. Low
    // 0 with high 1 gives 4294967296, and both halves at 0xFFFFFFFF give -1.
    const std::uint64_t low = fields.Read<std::uint32_t>(at + kEntryPointsLow);
    const std::uint64_t high = fields.Read<std::uint32_t>(at + kEntryPointsHigh);
    out.points = static_cast<std::int64_t>(low | (high << 32));
    out.value1 = fields.Read<float>(at + kEntryValue1);
    out.value2 = fields.Read<float>(at + kEntryValue2);
    out.iconType = fields.Read<std::uint8_t>(at + kEntryIconType);
    out.state[0] = fields.Read<std::uint8_t>(at + kEntryFirstState);
    out.state[1] = fields.Read<std::uint8_t>(at + kEntrySecondState);
    out.state[2] = fields.Read<std::uint8_t>(at + kEntryThirdState);
    out.master = fields.Read<std::uint8_t>(at + kEntryMaster) != 0 ? 1 : 0;

    // The text ends at its NUL or at the end of the entry.
    SplitNameAndAvatar(fields.Text(at + kEntryText, length - kEntryText), out.name, out.avatarCode);
    return true;
}

} // namespace

// Splits at the first byte 1, which cannot be part of a Big5 character: "Ann", byte 1, "12" gives
// the name "Ann" and the code "12". Without that byte `split` is npos, so the whole text is the
// name and the code is empty. `name` must not be the same string as `text`, because the code is
// cut from `text` after `name` has been assigned.
void SplitNameAndAvatar(const std::string& text, std::string& name, std::string& avatarCode) {
    const std::size_t split = text.find('\x01');
    const std::string_view whole(text);
    name = Cut(whole.substr(0, split), SeatEntryBody::kMaxName);
    avatarCode = split == std::string::npos
                     ? std::string()
                     : Cut(whole.substr(split + 1), SeatEntryBody::kMaxAvatarCode);
}

// `declared` may be null. Otherwise it receives the announced count even when fewer entries could
// be read, so a caller can compare it with the size of the result.
std::vector<SeatEntryBody> ReadSeatList(const Packet& packet, std::size_t* declared) {
    const PacketFields fields(packet);
    std::vector<SeatEntryBody> entries;
    if (declared) *declared = 0;
    if (!fields.Has(kSeatListCount, 1)) return entries;
    const std::size_t count = fields.Read<std::uint8_t>(kSeatListCount);
    if (declared) *declared = count;
    std::size_t at = kSeatListFirst;
    for (std::size_t i = 0; i < count; ++i) {
        SeatEntryBody entry;
        std::size_t length = 0;
        // Entries vary in length, so after one that is not whole the start of the next is unknown;
        // those already read are kept.
        if (!ReadSeatEntry(packet, at, entry, length)) break;
        entries.push_back(std::move(entry));
        at += length;
    }
    return entries;
}

bool ReadPlayerJoin(const Packet& packet, SeatEntryBody& out) {
    std::size_t length = 0;
    if (!ReadSeatEntry(packet, kBody, out, length)) return false;
    out.master = 0; // a player who joins is never the master
    return true;
}

bool ReadAccountId(const Packet& packet, std::uint32_t& accountId) {
    const PacketFields fields(packet);
    if (!fields.Has(kBody, 4)) return false;
    accountId = fields.Read<std::uint32_t>(kBody);
    return true;
}

bool ReadTableNote(const Packet& packet, std::string& text) {
    const PacketFields fields(packet);
    // One byte is enough: a lone NUL is an empty note, while a packet without a body is refused.
    if (!fields.Has(kBody, 1)) return false;
    text = fields.Text(kBody);
    return true;
}

bool ReadTableStake(const Packet& packet, TableStakeBody& out) {
    const PacketFields fields(packet);
    // Two 32-bit numbers and the mode byte: 4 + 4 + 1.
    if (!fields.Has(kBody, 9)) return false;
    out.base = fields.Read<std::uint32_t>(kBody);
    out.tai = fields.Read<std::uint32_t>(kBody + 4);
    out.mode = fields.Read<std::uint8_t>(kBody + 8);
    return true;
}

bool ReadChatLine(const Packet& packet, ChatLineBody& out) {
    const PacketFields fields(packet);
    // The first body byte is required but not used; the kind is the second, and the text after it
    // may be empty.
    if (!fields.Has(kBody, 2)) return false;
    out.kind = fields.Read<std::uint8_t>(kBody + 1);
    out.text = fields.Text(kBody + 2);
    return true;
}

bool ReadPlayerIcon(const Packet& packet, PlayerIconBody& out) {
    const PacketFields fields(packet);
    if (!fields.Has(kIconAccount, kIconData - kIconAccount)) return false;
    out = PlayerIconBody();
    out.accountId = fields.Read<std::uint32_t>(kIconAccount);
    out.iconType = fields.Read<std::uint8_t>(kIconType);
    // Only the picture types use this length; an avatar code is read as text instead. For other
    // types both the code and the picture stay empty, and the read still succeeds.
    const std::size_t length = fields.Read<std::uint16_t>(kIconLength);
    if (out.iconType == kAvatarIcon) {
        out.avatarCode = Cut(fields.Text(kIconData), PlayerIconBody::kMaxAvatarCode);
    } else if (out.iconType == kJpegIcon || out.iconType == kGifIcon) {
        // A picture that runs past the packet is refused whole, though `out` already holds the
        // account and type by then.
        if (!fields.Has(kIconData, length)) return false;
        const unsigned char* data = packet.Bytes() + kIconData;
        out.picture.assign(data, data + length);
    }
    return true;
}

bool ReadKicked(const Packet& packet, std::uint8_t& reason) {
    const PacketFields fields(packet);
    if (!fields.Has(kBody, 1)) return false;
    reason = fields.Read<std::uint8_t>(kBody);
    return true;
}

Packet* MakeWaitEnter() {
    return MakeOutgoingPacket(NET_WAIT_ENTER, kPacketHeadSize);
}

Packet* MakeTableNoteSet(const std::string& password, const std::string& note) {
    std::string text = password;
    text += '\x01';
    text += note;
    // The text, its NUL and three zero bytes.
    const std::size_t size = text.size() + 12;
    // Compared before the size is narrowed to 32 bits. Password "ab" and note "hi" make 5 bytes of
    // text with the separator, so a size of 17.
    if (size > kMaxPacketLength) return nullptr;
    return MakeOutgoingPacket(kTableNoteSetCommand, static_cast<std::uint32_t>(size), text);
}

// Writes the two numbers at the offsets where ReadTableStake reads them, but sets no mode.
// kStakeSetSize must cover kBody + 8 bytes for these stores to stay inside the packet.
Packet* MakeTableStakeSet(std::uint32_t base, std::uint32_t tai) {
    Packet* packet = MakeOutgoingPacket(NET_TABLE_STAKE_SET, kStakeSetSize);
    if (!packet) return nullptr;
    StoreU32(packet->Bytes() + kBody, base);
    StoreU32(packet->Bytes() + kBody + 4, tai);
    return packet;
}

// The command is the whole message, so the packet is just its head, as in MakeWaitEnter and the
// two builders below.
Packet* MakeTableLeave() {
    return MakeOutgoingPacket(NET_TABLE_LEAVE, kPacketHeadSize);
}

Packet* MakeGameStartRequest() {
    return MakeOutgoingPacket(NET_GAME_START_REQ, kPacketHeadSize);
}

Packet* MakeWaitSeatsAck() {
    return MakeOutgoingPacket(NET_WAIT_SEATS_ACK, kPacketHeadSize);
}
