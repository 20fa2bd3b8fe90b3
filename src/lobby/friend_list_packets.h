// The friend list's and the private chat's packets: reading the server's friend list (1251),
// edit results (1253), state changes (1254) and private messages (1256), and building the
// requests to add or remove a name (1252) and to send a private message (1255).
//
// Everything read is bounded: a list holds at most kMaxFriendRecords entries, an entry whose
// length byte is 0 or runs past the packet ends the list, names keep at most
// kMaxFriendNameBytes bytes, the other fields kMaxFriendRemarkBytes and messages
// kMaxPrivateMessageBytes, each cut on a character boundary. A name that could not be a store
// section or a tree key (empty, or holding a control byte, '<', '>' or ':') makes its record
// unusable (`valid` false).
#pragma once

#include "net/body_values.h"
#include "net/packet.h"

#include <cstdint>
#include <string>
#include <vector>

// Far beyond what players type (80 bytes unless changed), and with the sender's name a line
// the chat window shows whole.
constexpr std::size_t kMaxPrivateMessageBytes = 960;
constexpr std::size_t kMaxFriendRecords = 500;

// The three fields of the server's "name\x01remark\x01third" text, and the kind beside it.
struct FriendRecord {
    std::uint8_t kind = 0;
    std::string name;
    std::string remark;
    std::string third;
    bool valid = false;
};

struct FriendEditResult {
    bool done = false;
    FriendRecord record;
};

struct PrivateMessage {
    std::string sender;
    std::string message;
    bool valid = false;
};

// Splits "name\x01remark\x01third" (a missing field is empty) and bounds each field.
FriendRecord SplitFriendText(std::uint8_t kind, const std::string& text);
// Whether a name can key a history section and a tree node.
bool IsUsableFriendName(const std::string& name);

std::vector<FriendRecord> ReadFriendList(const Packet& packet);
FriendEditResult ReadFriendEditResult(const Packet& packet);
FriendRecord ReadFriendState(const Packet& packet);
PrivateMessage ReadPrivateMessage(const Packet& packet);

// The requests, ready for SendPacket (their length is the packet's); null when the name or
// the text is empty or memory runs out.
Packet* MakeFriendEditRequest(FriendEditAction action, const std::string& name);
Packet* MakePrivateMessageRequest(const std::string& partner, const std::string& message);
