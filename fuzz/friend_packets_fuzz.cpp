// The friend list's and the private chat's packets as the client reads them: the input's
// first byte picks the command (1251, 1253, 1254 or 1256 in turn), the rest is the body from
// offset 8. Each packet is read and fed to the friend list's model, which then holds only
// bounded entries with usable names, and the history page of the messages waiting is built.
#include "lobby/chat_history.h"
#include "lobby/friend_list_model.h"
#include "lobby/friend_list_packets.h"
#include "net/packet.h"
#include "platform/core/text.h"

#include "text_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kCommands[] = {NET_FRIEND_LIST, NET_FRIEND_EDIT_RESULT, NET_FRIEND_STATE,
                                       NET_PRIVATE_MSG};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 70000) return 0;
    const std::uint16_t command = kCommands[data[0] % 4];
    PacketPtr packet(AllocPacket(8 + size - 1));
    if (!packet) return 0;
    packet->header = static_cast<PacketHeader>(8 + size - 1);
    packet->command = command;
    if (size > 1) std::memcpy(packet->Bytes() + 8, data + 1, size - 1);

    CFriendListModel model;
    model.switches.autoPopUpOther = (data[0] & 4) != 0;
    model.ReplaceAll(ReadFriendList(*packet));
    model.OnEditResult(ReadFriendEditResult(*packet));
    model.OnStateChange(ReadFriendState(*packet));
    for (int i = 0; i < 3; ++i)
        model.OnPrivateMessage(ReadPrivateMessage(*packet), i);

    Check(model.Count() <= CFriendListModel::kMaxEntries);
    std::vector<ChatLine> lines;
    for (const FriendEntry* entry : model.Entries()) {
        Check(IsUsableFriendName(entry->name));
        CheckText(entry->name, kMaxFriendNameBytes);
        CheckText(entry->remark, kMaxFriendRemarkBytes);
        CheckText(entry->third, kMaxFriendRemarkBytes);
        Check(entry->pending.size() <= CFriendListModel::kMaxPending);
        for (const FriendMessage& message : entry->pending) {
            CheckText(message.message, kMaxPrivateMessageBytes);
            lines.push_back(ChatLine{"t", message.sender, "me", message.message});
        }
    }
    // Each stored line reads back as it was written; the page never shows raw markup.
    for (const ChatLine& line : lines) {
        const ChatLine back = CChatHistory::ParseLine(CChatHistory::FormatLine(line));
        Check(back.sender == line.sender && back.message == line.message);
    }
    const std::string page = BuildHistoryPage("", "%s%s%s%s", lines);
    // '<' is no trail byte of a double-byte character: any left would be markup.
    Check(page.find('<') == std::string::npos);
    return 0;
}
