/*
 * Translates between packets and the friend list's records. Incoming text is cut at separators,
 * bounded field by field and its name checked, so callers must look at `valid` before using a
 * record. Outgoing requests share one builder that lays the text behind the fixed fields. The
 * builder returns a newly allocated packet or null, and a request's extra field is written
 * afterwards.
 */
#include "lobby/friend_list_packets.h"

#include "net/packet_fields.h"
#include "platform/core/text.h"

#include <cstring>

namespace {

constexpr char kFieldSeparator = '\x01';
// The entries of 1251 begin here, each with its length byte.
constexpr std::size_t kListCountOffset = 8, kListEntriesOffset = 10;
constexpr std::size_t kEditDoneOffset = 8, kEditKindOffset = 9, kEditTextOffset = 11;
constexpr std::size_t kStateKindOffset = 8, kStateTextOffset = 10;
constexpr std::size_t kMessageTextOffset = 8;
// Every request is its text's length and this long: the head, the fields before the text, the
// text's NUL and zero bytes to the end.
constexpr std::size_t kRequestOverhead = 12;

std::string Bounded(const std::string& text, std::size_t maxBytes) {
    return std::string(platform::Big5Truncate(text, maxBytes));
}

// The text up to the first separator; the rest (after it) stays in `text`.
std::string TakeField(std::string& text) {
    // Without a separator, substr takes the whole text and the rest becomes empty, so later calls
    // yield empty fields.
    const std::size_t cut = text.find(kFieldSeparator);
    std::string field = text.substr(0, cut);
    text = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    return field;
}

// The overhead covers the head and what follows the text: "Ann" at offset 9 makes a 15-byte packet
// with the text in bytes 9 to 11 and three bytes after it.
Packet* MakeTextRequest(std::uint16_t command, std::size_t textOffset, const std::string& text) {
    const std::size_t size = text.size() + kRequestOverhead;
    Packet* packet = AllocPacket(size);
    if (!packet) return nullptr;
    packet->command = command;
    packet->header = static_cast<PacketHeader>(size);
    std::memcpy(packet->Bytes() + textOffset, text.data(), text.size());
    return packet;
}

} // namespace

bool IsUsableFriendName(const std::string& name) {
    if (name.empty()) return false;
    // The unsigned type matters: as signed char, the high bytes of Big5 characters would be
    // negative and fail the control-byte test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == ':') return false;
    return true;
}

FriendRecord SplitFriendText(std::uint8_t kind, const std::string& text) {
    FriendRecord record;
    record.kind = kind;
    std::string rest = text;
    record.name = Bounded(TakeField(rest), kMaxFriendNameBytes);
    record.remark = Bounded(TakeField(rest), kMaxFriendRemarkBytes);
    record.third = Bounded(TakeField(rest), kMaxFriendRemarkBytes);
    record.valid = IsUsableFriendName(record.name);
    return record;
}

std::vector<FriendRecord> ReadFriendList(const Packet& packet) {
    const PacketFields fields(packet);
    std::vector<FriendRecord> records;
    const std::size_t count = fields.Read<std::uint16_t>(kListCountOffset);
    std::size_t offset = kListEntriesOffset;
    // The packet's count is only an upper limit; an invalid entry uses up a turn but not a place
    // among the records.
    for (std::size_t i = 0; i < count && records.size() < kMaxFriendRecords; ++i) {
        const std::size_t length = fields.Read<std::uint8_t>(offset);
        // An entry holds at least its length, its kind and a NUL; a shorter or overlong one
        // ends the list.
        if (length < 3 || !fields.Has(offset, length)) break;
        // The length byte counts itself and the kind, hence the 2 taken off for the text. An entry
        // of length 8 at offset 10 has its text field in bytes 12 to 17, and the next entry starts
        // at 18.
        const std::uint8_t kind = fields.Read<std::uint8_t>(offset + 1);
        const std::string text = fields.Text(offset + 2, length - 2);
        FriendRecord record = SplitFriendText(kind, text);
        if (record.valid) records.push_back(std::move(record));
        offset += length;
    }
    return records;
}

// The record is filled in for a failure too, because its kind selects the message to show.
FriendEditResult ReadFriendEditResult(const Packet& packet) {
    const PacketFields fields(packet);
    FriendEditResult result;
    result.done = fields.Read<std::uint8_t>(kEditDoneOffset) != 0;
    result.record = SplitFriendText(fields.Read<std::uint8_t>(kEditKindOffset),
                                    fields.Text(kEditTextOffset, 1024));
    return result;
}

FriendRecord ReadFriendState(const Packet& packet) {
    const PacketFields fields(packet);
    return SplitFriendText(fields.Read<std::uint8_t>(kStateKindOffset),
                           fields.Text(kStateTextOffset, 1024));
}

PrivateMessage ReadPrivateMessage(const Packet& packet) {
    const PacketFields fields(packet);
    std::string rest = fields.Text(kMessageTextOffset, 4096);
    PrivateMessage message;
    // The name is bounded before it is checked, so validity concerns the shortened name that
    // callers will use.
    message.sender = Bounded(TakeField(rest), kMaxFriendNameBytes);
    // The message is everything after the first separator, further separators included.
    message.message = Bounded(rest, kMaxPrivateMessageBytes);
    message.valid = IsUsableFriendName(message.sender);
    return message;
}

Packet* MakeFriendEditRequest(FriendEditAction action, const std::string& name) {
    if (name.empty()) return nullptr;
    Packet* packet = MakeTextRequest(NET_FRIEND_EDIT_REQ, 9, Bounded(name, kMaxFriendNameBytes));
    // The action goes into byte 8, just before the text at offset 9, so the two offsets must
    // change together.
    if (packet) packet->Bytes()[8] = action;
    return packet;
}

// Partner and message travel as one text: "Ann" and "hi" give six bytes with the separator, an
// 18-byte packet. Only the partner's name is shortened here.
Packet* MakePrivateMessageRequest(const std::string& partner, const std::string& message) {
    if (partner.empty() || message.empty()) return nullptr;
    return MakeTextRequest(NET_PRIVATE_MSG_SEND, kMessageTextOffset,
                           Bounded(partner, kMaxFriendNameBytes) + kFieldSeparator + message);
}
