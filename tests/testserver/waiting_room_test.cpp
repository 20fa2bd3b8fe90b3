// The waiting room over real sockets: the seat list and its changes, the master's settings
// and their refusal to others, kicks, table chat, avatars, the master's hand-over and the
// start with computer players in the empty seats.
#include "lobby_fixture.h"

#include <gtest/gtest.h>

using namespace lobbytest;

namespace {

// The seat entries of a seat list body.
std::vector<std::string> SeatEntries(const std::string& list) {
    std::vector<std::string> entries;
    if (list.empty()) return entries;
    // Byte 0 holds the number of entries, so the first entry starts at 1. Each entry opens with a
    // length byte that counts itself: for the bytes 2, 3 a b, 2 c the entries start at 1 and 4,
    // and the walk ends at 6.
    std::size_t at = 1;
    for (int i = 0; i < static_cast<std::uint8_t>(list[0]) && at < list.size(); ++i) {
        const std::size_t length = static_cast<std::uint8_t>(list[at]);
        // A zero length would leave `at` where it is and add an empty entry for every remaining
        // count. A length that runs past the end is no problem here, as substr cuts the entry
        // short.
        if (length == 0) break;
        entries.push_back(list.substr(at, length));
        at += length;
    }
    return entries;
}

} // namespace

// Alice enters the waiting room before bob joins, so she learns of him only through the 2002
// announcement, while bob finds her in his 2001 list. Neither list holds its own reader: alice
// sees just the computer player, bob sees alice and the computer player.
TEST(WaitingRoom, TheSeatListShowsTheOthersAndArrivalsAreAnnounced) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    ASSERT_EQ(alice->Join(6, 0), kJoinOk); // table 6 has a computer player in seat 2
    const LobbyPacket aliceList = alice->EnterWaitingRoom();
    ASSERT_TRUE(aliceList.ok);
    const std::vector<std::string> computers = SeatEntries(aliceList.body);
    ASSERT_EQ(computers.size(), 1u);
    EXPECT_EQ(BodyU16(computers[0], 8), 0xFFFC);
    EXPECT_EQ(computers[0][10], 2);

    auto bob = InLobby(port, "bob");
    ASSERT_EQ(bob->Join(6, 3), kJoinOk);
    const LobbyPacket bobList = bob->EnterWaitingRoom();
    const std::vector<std::string> others = SeatEntries(bobList.body);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(BodyU32(others[0], 4), alice->AccountId());
    EXPECT_EQ(BodyU16(others[0], 8), alice->UserId());
    EXPECT_EQ(others[0][37], 1) << "alice is the master";
    EXPECT_EQ(TextAt(others[0], 38), "alice\x01");
    EXPECT_EQ(BodyU32(others[0], 16), 100000u);
    EXPECT_EQ(others[1][37], 0);

    // The whole batch is collected, not just the first match, so that a doubled announcement would
    // show up in the count.
    const std::vector<LobbyPacket> joins = alice->Collect(2002);
    ASSERT_EQ(joins.size(), 1u) << "one entry per arrival";
    EXPECT_EQ(BodyU32(joins[0].body, 4), bob->AccountId());
    EXPECT_EQ(joins[0].body[10], 3);
    // Entering twice gives no second list.
    bob->Send(1515);
    EXPECT_TRUE(bob->Collect(2001, 200).empty());
    EXPECT_TRUE(alice->Collect(2002, 100).empty());
}

// Bob at the table and carol in the lobby watch the same changes, because a setting goes out
// twice: as 2005 or 2006 to the table and as 1758 or 1759 to the lobby. The accepted changes come
// first, so the refusals afterwards have known values that must survive.
TEST(WaitingRoom, OnlyTheMasterChangesTheSettings) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 10, 0);
    auto bob = Seated(port, "bob", 10, 1);
    auto carol = InLobby(port, "carol");
    alice->Drain(100);

    alice->Send(1516, NoteBody("pw", "come in"));
    const LobbyPacket note = bob->WaitFor(2005);
    ASSERT_TRUE(note.ok);
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the c of "come" would be read as part of \x01. In "alice\x01ready?" the r is no hex
    // digit, so no split is needed there.
    EXPECT_EQ(TextAt(note.body, 0), "pw\x01"
                                    "come in");
    const LobbyPacket lobbyNote = carol->WaitFor(1758);
    ASSERT_TRUE(lobbyNote.ok);
    EXPECT_EQ(BodyU16(lobbyNote.body, 0), 10);
    // The lobby copy starts with the two-byte table number, so the text sits at 2 here and at 0 in
    // the table's own message.
    EXPECT_EQ(TextAt(lobbyNote.body, 2), "pw\x01"
                                         "come in");

    alice->Send(1517, StakeBody(200, 30));
    const LobbyPacket stake = bob->WaitFor(2006);
    ASSERT_TRUE(stake.ok);
    EXPECT_EQ(stake.body.size(), 9u);
    EXPECT_EQ(BodyU32(stake.body, 0), 200u);
    EXPECT_EQ(BodyU32(stake.body, 4), 30u);
    const LobbyPacket lobbyStake = carol->WaitFor(1759);
    ASSERT_TRUE(lobbyStake.ok);
    EXPECT_EQ(BodyU32(lobbyStake.body, 4), 200u);
    EXPECT_EQ(BodyU32(lobbyStake.body, 8), 30u);
    // Clears what alice's own changes brought her, since the loop below takes any packet at all as
    // a failure.
    alice->Drain(100);

    struct Row {
        const char* name;
        ScriptedLobbyClient* from;
        std::uint16_t command;
        std::string body;
    };
    // Bob's rows are well formed and fail on who sends them; alice's come from the master and fail
    // on their content. 0xFFFFFFF6 is -10 when read as a signed 32-bit number. The note without
    // separator passes its size, 6, because the string would otherwise end before its zero byte.
    const Row refused[] = {
        {"a note from bob", bob.get(), 1516, NoteBody("x", "mine")},
        {"a stake from bob", bob.get(), 1517, StakeBody(1, 1)},
        {"a zero base", alice.get(), 1517, StakeBody(0, 30)},
        {"a negative Tai", alice.get(), 1517, StakeBody(50, 0xFFFFFFF6u)},
        {"a short stake", alice.get(), 1517, std::string(4, '\x01')},
        {"a note without separator", alice.get(), 1516, std::string("nosep\0", 6)},
        {"a kick from bob", bob.get(), 1511, U16Body(alice->UserId())},
        {"a start from bob", bob.get(), 1519, ""},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        row.from->Send(row.command, row.body);
        // A refusal is silent even for its sender, who is alice or bob in each row. The first wait
        // is the longest, as it also gives the server time to handle the request; the other two
        // only look for what has arrived by then.
        EXPECT_TRUE(alice->Drain(150).empty());
        EXPECT_TRUE(bob->Drain(50).empty());
        EXPECT_TRUE(carol->Drain(50).empty());
    }
    // The table is as alice left it.
    const std::string entry = TableEntry(carol->EnterLobby().body, 10);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(BodyU32(entry, 4), 200u);
    EXPECT_EQ(BodyU32(entry, 8), 30u);
    EXPECT_EQ(TextAt(entry, 22), "pw\x01"
                                 "come in");
}

// One kick gives three messages: 2253 to the kicked player, 2003 to the table and 1757 to the
// lobby. The table message names bob by account id, the lobby message by user id, so the two must
// not be compared with the same value.
TEST(WaitingRoom, TheMasterKicksAndTheKickedPlayerIsBackInTheLobby) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 11, 0);
    auto bob = Seated(port, "bob", 11, 2);
    auto carol = InLobby(port, "carol");
    alice->Drain(100);

    alice->Send(1511, U16Body(bob->UserId()));
    const LobbyPacket kicked = bob->WaitFor(2253);
    ASSERT_TRUE(kicked.ok);
    EXPECT_EQ(kicked.body, std::string(1, '\0'));
    const LobbyPacket left = alice->WaitFor(2003);
    ASSERT_TRUE(left.ok);
    EXPECT_EQ(BodyU32(left.body, 0), bob->AccountId());
    const LobbyPacket seatLeft = carol->WaitFor(1757);
    ASSERT_TRUE(seatLeft.ok);
    EXPECT_EQ(BodyU16(seatLeft.body, 2), bob->UserId());

    // Bob goes back to the lobby (no leave request) and may sit down again.
    const LobbyPacket lobby = bob->EnterLobby();
    // 0xFFFF stands for sitting at no table.
    EXPECT_EQ(UserTable(lobby.body, bob->UserId()), 0xFFFF);
    // Taking the same seat again shows that the kick freed it and does not bar bob from the table.
    EXPECT_EQ(bob->Join(11, 2), kJoinOk);

    // Kicking oneself or someone at another table does nothing.
    auto dave = Seated(port, "dave", 12, 0);
    alice->Drain(100);
    alice->Send(1511, U16Body(alice->UserId()));
    alice->Send(1511, U16Body(dave->UserId()));
    // Both requests went out over alice's connection, so the longer wait for dave covers her kick
    // of herself too, and a short look is enough for her.
    EXPECT_TRUE(dave->Collect(2253, 200).empty());
    EXPECT_TRUE(alice->Collect(2253, 50).empty());
}

// Bob sits in seat 3, behind the computer players in seats 1 and 2, so the hand-over has to pass
// over both of them to reach him.
TEST(WaitingRoom, TheMasterLeavesAndTheNextHumanTakesOver) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 1, 0); // table 1: computer players in seats 1 and 2
    auto bob = Seated(port, "bob", 1, 3);
    bob->Drain(100);
    alice->Send(1518);
    const LobbyPacket left = bob->WaitFor(2003);
    ASSERT_TRUE(left.ok);
    EXPECT_EQ(BodyU32(left.body, 0), alice->AccountId());
    const LobbyPacket master = bob->WaitFor(2004);
    ASSERT_TRUE(master.ok);
    EXPECT_EQ(BodyU32(master.body, 0), bob->AccountId());
    // Bob is master now: his settings go through.
    bob->Send(1517, StakeBody(70, 80));
    // A stake from anyone but the master gets no answer, so this reply proves the new role. It
    // also shows that the master receives his own change.
    EXPECT_TRUE(bob->WaitFor(2006).ok);
}

TEST(WaitingRoom, TableChatAndAvatarsReachTheOthersAtTheTable) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 13, 0);
    auto bob = Seated(port, "bob", 13, 1);
    auto carol = InLobby(port, "carol");
    alice->Drain(100);

    alice->Send(1509, ChatBody("ready?"));
    const LobbyPacket line = bob->WaitFor(2251);
    ASSERT_TRUE(line.ok);
    EXPECT_EQ(TextAt(line.body, 2), "alice\x01ready?");
    // The sender gets no echo of the line, and it does not leak into the lobby either.
    EXPECT_TRUE(alice->Collect(2251, 150).empty());
    EXPECT_TRUE(carol->Collect(1760, 50).empty());

    // An avatar code, then a picture, then "the same picture again".
    const std::string code = "ABCDEFGH";
    // The request holds the kind at 0, the length at 2 and the data at 4, followed by four zero
    // bytes. The relayed 2252 puts the sender's account id in front, which moves these fields to
    // 4, 6 and 8.
    bob->Send(1507, std::string("\xFC\x00", 2) + std::string(1, static_cast<char>(code.size())) +
                        std::string(1, '\0') + code + std::string(4, '\0'));
    const LobbyPacket avatar = alice->WaitFor(2252);
    ASSERT_TRUE(avatar.ok);
    EXPECT_EQ(BodyU32(avatar.body, 0), bob->AccountId());
    // Without the cast, 0xFC would compare as -4 where char is signed.
    EXPECT_EQ(static_cast<std::uint8_t>(avatar.body[4]), 252);
    EXPECT_EQ(TextAt(avatar.body, 8), code);

    // The size is given because the zero byte inside would otherwise end the string after three
    // bytes: five escaped bytes and four letters make 9.
    const std::string picture("\xFF\xD8\xFF\x00\x10JFIF", 9);
    bob->Send(1507, std::string("\xFD\x00\x09\x00", 4) + picture + std::string(4, '\0'));
    const LobbyPacket sent = alice->WaitFor(2252);
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(BodyU16(sent.body, 6), picture.size());
    EXPECT_EQ(sent.body.substr(8), picture);
    // The picture kind with length 0 means no change, so the server has to keep the last picture
    // and send it out in full.
    bob->Send(1507, std::string("\xFD\x00\x00\x00", 4) + std::string(4, '\0'));
    const LobbyPacket again = alice->WaitFor(2252);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.body.substr(8), picture) << "an unchanged picture is sent as before";

    // A newcomer gets bob's picture after the seat list.
    auto dave = InLobby(port, "dave");
    ASSERT_EQ(dave->Join(13, 2), kJoinOk);
    ASSERT_TRUE(dave->EnterWaitingRoom().ok);
    const LobbyPacket forDave = dave->WaitFor(2252);
    ASSERT_TRUE(forDave.ok);
    EXPECT_EQ(BodyU32(forDave.body, 0), bob->AccountId());
    EXPECT_EQ(forDave.body.substr(8), picture);
}

// Alice is master from seat 1, so the role does not depend on seat 0. Seats 0 and 2 are empty,
// hence two computer players. Carol stays in the lobby to check the order of what is announced
// there.
TEST(WaitingRoom, TheMastersStartFillsTheTableAndTheGameBegins) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 14, 1);
    auto bob = Seated(port, "bob", 14, 3);
    auto carol = InLobby(port, "carol");
    alice->Drain(100);
    bob->Drain(50);

    ASSERT_TRUE(alice->Start().ok);
    ASSERT_TRUE(bob->WaitFor(2007).ok);
    // The first table commands follow the start.
    for (ScriptedLobbyClient* player : {alice.get(), bob.get()}) {
        // Next takes whatever comes directly after the start, so another lobby packet in between
        // would fail the check on the command number.
        const LobbyPacket first = player->Next();
        ASSERT_TRUE(first.ok);
        EXPECT_GE(first.command, 3001);
    }
    // The lobby sees two computer players sit down, then the table in play.
    std::vector<std::uint16_t> computers;
    bool playing = false;
    for (const LobbyPacket& packet : carol->Drain()) {
        if (packet.command == 1756) {
            // A computer player announced after the table went into play would be out of order.
            EXPECT_FALSE(playing);
            EXPECT_EQ(BodyU16(packet.body, 0), 14);
            computers.push_back(BodyU16(packet.body, 2));
        }
        if (packet.command == 1762) playing = BodyU16(packet.body, 0) == 14;
    }
    EXPECT_EQ(computers, (std::vector<std::uint16_t>{0xFFFC, 0xFFFD}));
    EXPECT_TRUE(playing);
    const std::string entry = TableEntry(carol->EnterLobby().body, 14);
    ASSERT_FALSE(entry.empty());
    // Both bits of the mask must be set: 0x40 alone would fail, while further bits in the byte are
    // ignored.
    EXPECT_EQ(entry[13] & 0x60, 0x60);
    // Seat 0 was empty before the start, so the refusal shows that a computer player now holds it.
    EXPECT_EQ(carol->Join(14, 0), kJoinTableFull);

    // A second start and waiting-room requests during the game change nothing.
    alice->Send(1519);
    alice->Send(1511, U16Body(bob->UserId()));
    EXPECT_TRUE(alice->Collect(2007, 200).empty());
    EXPECT_TRUE(bob->Collect(2253, 50).empty());
}

TEST(WaitingRoom, FourPlayersStartWithoutComputers) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    // The count equals the seat number only because table 15 starts without computer players: the
    // first player sees 0 entries, the fourth sees 3.
    const auto players = FillTable(port, 15, [](ScriptedLobbyClient& player, std::size_t seat) {
        // Each sees the ones seated before.
        EXPECT_EQ(SeatEntries(player.EnterWaitingRoom().body).size(), seat);
    });
    auto erin = InLobby(port, "erin");
    for (auto& player : players)
        player->Drain(100);
    ASSERT_TRUE(players[0]->Start().ok);
    // Seat 0 is left out because Start has already taken that player's answer.
    for (int seat = 1; seat < 4; ++seat)
        EXPECT_TRUE(players[seat]->WaitFor(2007).ok) << kFourNames[seat];
    for (auto& player : players) {
        const LobbyPacket first = player->Next();
        ASSERT_TRUE(first.ok);
        EXPECT_GE(first.command, 3001);
    }
    const std::vector<LobbyPacket> lobby = erin->Drain();
    // Erin came to the lobby after the table was filled, so the one packet she may get is 1762,
    // the table going into play.
    ASSERT_EQ(lobby.size(), 1u) << "no computer player sat down";
    EXPECT_EQ(lobby[0].command, 1762);
}

// Frank sends everything over one connection without reading in between, so a bad request must
// neither draw an answer nor spoil the ones after it. Alice, bob and carol are drained first, as
// any packet they get later counts as a side effect.
TEST(WaitingRoom, GarbageAndWrongStateRequestsChangeNothingForTheOthers) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 16, 0);
    auto bob = Seated(port, "bob", 16, 1);
    auto carol = InLobby(port, "carol");
    auto frank = LogIn(port, "frank"); // logged in, not in the lobby, not seated
    alice->Drain(100);
    bob->Drain(50);
    carol->Drain(50);

    struct Row {
        std::uint16_t command;
        std::string body;
    };
    // The oversized picture claims 65535 bytes and brings three. Its "abc" is added separately,
    // since a and the letters after it would otherwise be read as part of the last hex escape.
    const Row rows[] = {
        {1515, ""},                       // waiting room while not seated
        {1516, NoteBody("a", "b")},       // settings while not seated
        {1517, StakeBody(10, 10)},        //
        {1519, ""},                       // start while not seated
        {1511, U16Body(alice->UserId())}, // kick while not seated
        {1518, ""},                       // leave while not seated
        {1518, std::string(4, '\x01')},   //
        {1509, ChatBody("psst")},         // table chat while not seated
        {1508, ChatBody("psst")},         // lobby chat before asking for the lobby
        {1507, ""},                       // a short avatar
        {1507, std::string("\xFD\x00\xFF\xFF", 4) + "abc"}, // a picture longer than sent
        {1525, ""},                                         // a short statistics request
        {1521, ""},
        {1531, std::string(4, '\x01')},
        {1763, ""},
        {3005, std::string(40, '\x7F')}, // a table request away from any table
        {1600, std::string(10, '\xAA')},
        {2001, std::string(3, '\x05')},
        {0, ""},
    };
    for (const Row& row : rows)
        frank->Send(row.command, row.body);
    // The answers that are due: none to these but... nothing at all.
    EXPECT_TRUE(frank->Drain(300).empty());
    EXPECT_TRUE(alice->Drain(50).empty());
    EXPECT_TRUE(bob->Drain(50).empty());
    EXPECT_TRUE(carol->Drain(50).empty());

    // Everybody is still served, and the table is as it was.
    const std::string entry = TableEntry(frank->EnterLobby().body, 16);
    ASSERT_FALSE(entry.empty());
    // The entry holds the user ids by seat, two bytes each from 14 on: seat 0 at 14, seat 1 at 16.
    EXPECT_EQ(BodyU16(entry, 14), alice->UserId());
    EXPECT_EQ(BodyU16(entry, 16), bob->UserId());
    bob->Send(1509, ChatBody("still here"));
    EXPECT_TRUE(alice->WaitFor(2251).ok);
    EXPECT_EQ(frank->Join(16, 2), kJoinOk);
}
