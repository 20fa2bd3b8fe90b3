// The lobby's and the waiting room's bodies as the client reads them: the input is one
// packet, read first as the lobby contents and then as every other lobby command in turn, the
// join result, the table progress and each waiting-room command. Whatever it holds, the
// records read keep within their limits.
#include "net/packet.h"
#include "platform/core/text.h"
#include "room/lobby_state.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/wait_bodies.h"

#include "text_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs after the lobby contents are read and again after the other commands, so the same limits
// must hold for a fresh state and for an updated one.
void CheckState(const LobbyState& state) {
    for (const auto& [n, table] : state.Tables()) {
        Check(n >= 1 && n <= state.HighestTable() && table->number == n);
        Check(table->mode <= 7 && table->playerCount <= 3 && table->inPlay <= 1 &&
              table->started <= 1);
        CheckText(table->password, LobbyTable::kMaxPassword);
        CheckText(table->note, LobbyTable::kMaxNote);
    }
    for (const auto& [id, user] : state.Users()) {
        Check(id != 0 && user->userId == id && user->accountId != 0 && !user->name.empty());
        CheckText(user->name, LobbyUser::kMaxName);
        // A table of -1 passes as no table. Any other value must lie from 1 to the highest table
        // number, though no entry for that table is required here.
        Check(user->table == -1 || (user->table >= 1 && user->table <= state.HighestTable()));
    }
    Check(state.AutoScrollRow() >= 0 && state.AutoScrollRow() <= state.LastScrollRow());
}

void CheckSeat(const SeatEntryBody& seat) {
    Check(seat.chair <= 3);
    CheckText(seat.name, SeatEntryBody::kMaxName);
    Check(seat.avatarCode.size() <= SeatEntryBody::kMaxAvatarCode);
}

// The command is set once, for the seat list. The readers after it are called directly on the same
// bytes, so one input reaches every body layout.
void ReadAsWaitingRoom(Packet& packet) {
    packet.command = NET_WAIT_SEAT_LIST;
    std::size_t declared = 0;
    const std::vector<SeatEntryBody> seats = ReadSeatList(packet, &declared);
    // The declared count comes back apart from the records. A body declaring 4 seats but yielding
    // 2 passes, while more seats than declared stops the run.
    Check(seats.size() <= declared);
    for (const SeatEntryBody& seat : seats)
        CheckSeat(seat);
    SeatEntryBody joining;
    if (ReadPlayerJoin(packet, joining)) {
        CheckSeat(joining);
        Check(joining.master == 0);
    }
    std::uint32_t accountId;
    ReadAccountId(packet, accountId);
    std::string note;
    // The length counts the packet's head too, so a text taken from the body alone must come out
    // shorter than it.
    if (ReadTableNote(packet, note)) Check(note.size() < packet.Length());
    TableStakeBody stake;
    ReadTableStake(packet, stake);
    ChatLineBody chat;
    if (ReadChatLine(packet, chat)) (void)LobbyState::ChatLine(chat.kind, chat.text);
    PlayerIconBody icon;
    if (ReadPlayerIcon(packet, icon)) {
        Check(icon.picture.size() < packet.Length());
        Check(icon.avatarCode.size() <= PlayerIconBody::kMaxAvatarCode);
    }
    std::uint8_t reason;
    ReadKicked(packet, reason);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An input of exactly the head's size goes on, as a packet with an empty body.
    if (size < kPacketHeadSize || size > kMaxPacketLength) return 0;
    PacketPtr packet(CopyPacket(data, size));
    if (!packet) return 0;
    packet->header = static_cast<std::uint32_t>(size); // as received: the length alone

    LobbyState state;
    packet->command = NET_LOBBY_INFO;
    state.ReadLobbyInfo(*packet);
    CheckState(state);
    // Odd name lengths give 5 and even ones 0 ("own" gives 5, "east" 0), so the input's names
    // steer both outcomes without a friend list.
    const auto friends = [](const std::string& name) { return name.size() % 2 ? 5 : 0; };
    // The state is not reset between commands: each one works on what the earlier ones left, so
    // the order here is part of what is tested.
    for (std::uint16_t command :
         {NET_LOBBY_USER_ENTER, NET_LOBBY_USER_LEAVE, NET_LOBBY_TABLE_OPEN, NET_LOBBY_TABLE_CLOSE,
          NET_LOBBY_SEAT_TAKEN, NET_LOBBY_SEAT_LEFT, NET_LOBBY_TABLE_NOTE, NET_LOBBY_TABLE_STAKE,
          NET_LOBBY_CHAT, NET_LOBBY_TABLE_PLAYING, NET_LOBBY_USER_FLAGS, NET_LOBBY_TABLE_STATE}) {
        packet->command = command;
        const LobbyEffects effects = state.Apply(*packet, false, friends, 0);
        // Checked right after each command, against the highest table number as that command left
        // it.
        for (std::uint16_t number : effects.redraw)
            Check(number >= 1 && number <= state.HighestTable());
    }
    CheckState(state);

    JoinResultBody join;
    if (ReadJoinResult(*packet, join)) {
        Check(join.chair <= 3);
        if (join.code == kJoinOk) {
            // This fills the global table settings, which outlive the input, so they are checked
            // only after an accepted join.
            ApplyJoinAccepted(join, 1, 2, "account");
            CheckText(g_TableSettings.password, TableSettings::kMaxPassword);
            CheckText(g_TableSettings.note, TableSettings::kMaxNote);
        } else {
            // Every code other than acceptance, known or not, must give some text.
            Check(!JoinRefusalText(join.code, join.value).empty());
        }
    }
    TableProgress progress;
    ReadTableProgress(*packet, progress);
    (void)LobbyPointsLabel(state.Points());
    ReadAsWaitingRoom(*packet);
    return 0;
}
