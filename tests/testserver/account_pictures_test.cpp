// Each account's picture choice as the test server keeps it: across a new login (where the
// client sends an unchanged picture without its bytes), in the seat entries and picture
// updates of the players who sit with it, during a game too, and requests whose lengths do
// not hold what they claim.
#include "avatar_set_body.h"
#include "lobby_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace lobbytest;

namespace {

using picturewire::AvatarBody;

// The seat entry of an account in a 2001 body: its icon type and its text (name, 0x01, code).
struct SeatShown {
    bool found = false;
    std::uint8_t iconType = 0;
    std::string text;
};

SeatShown FindSeat(const std::string& list, std::uint32_t accountId) {
    SeatShown shown;
    std::size_t at = 1;
    for (int i = 0; i < static_cast<std::uint8_t>(list[0]) && at < list.size(); ++i) {
        const std::size_t length = static_cast<std::uint8_t>(list[at]);
        if (length == 0) break;
        if (BodyU32(list, at + 4) == accountId) {
            shown.found = true;
            shown.iconType = static_cast<std::uint8_t>(list[at + 32]);
            shown.text = TextAt(list, at + 38);
        }
        at += length;
    }
    return shown;
}

} // namespace

TEST(AccountPictures, APictureSentOnceIsShownAfterANewLoginThatSaysUnchanged) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    const std::string picture("GIF89a\x02\x00\x02\x00picture", 17);
    {
        auto bob = LogIn(port, "bob");
        bob->Send(1507, AvatarBody(254, picture));
        bob->Drain(100);
    } // the connection is lost

    auto bob = LogIn(port, "bob");
    bob->Send(1507, AvatarBody(254, 0, "")); // what the client sends for the same picture
    auto alice = Seated(port, "alice", 15, 0);
    ASSERT_TRUE(bob->EnterLobby().ok);
    ASSERT_EQ(bob->Join(15, 1), kJoinOk);
    ASSERT_TRUE(bob->EnterWaitingRoom().ok);
    const LobbyPacket shown = alice->WaitFor(2252);
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(BodyU32(shown.body, 0), bob->AccountId());
    EXPECT_EQ(static_cast<std::uint8_t>(shown.body[4]), 254);
    EXPECT_EQ(shown.body.substr(8), picture);

    // Another kind of picture without bytes has none: nothing to show, no bytes of the other.
    bob->Send(1507, AvatarBody(253, 0, ""));
    const LobbyPacket none = alice->WaitFor(2252);
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(static_cast<std::uint8_t>(none.body[4]), 253);
    EXPECT_EQ(BodyU16(none.body, 6), 0);

    // Back from a stock icon to the same picture: the client says unchanged, the bytes return.
    bob->Send(1507, AvatarBody(3, 0, ""));
    ASSERT_TRUE(alice->WaitFor(2252).ok);
    bob->Send(1507, AvatarBody(254, 0, ""));
    const LobbyPacket back = alice->WaitFor(2252);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(static_cast<std::uint8_t>(back.body[4]), 254);
    EXPECT_EQ(back.body.substr(8), picture);
}

TEST(AccountPictures, SeatEntriesCarryTheKeptChoiceAndChangesReachTheTableInPlay) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    {
        auto carol = LogIn(port, "carol");
        carol->Send(1507, AvatarBody(252, "CODE42"));
        carol->Drain(100);
    }
    auto alice = Seated(port, "alice", 16, 0);
    auto carol = LogIn(port, "carol"); // sends nothing this time
    ASSERT_TRUE(carol->EnterLobby().ok);
    ASSERT_EQ(carol->Join(16, 2), kJoinOk);
    ASSERT_TRUE(carol->EnterWaitingRoom().ok);
    auto bob = Seated(port, "bob", 16, 1);

    // A newcomer's seat list shows carol's avatar code from her earlier session.
    auto dave = InLobby(port, "dave");
    ASSERT_EQ(dave->Join(16, 3), kJoinOk);
    const LobbyPacket seats = dave->EnterWaitingRoom();
    ASSERT_TRUE(seats.ok);
    const SeatShown shownCarol = FindSeat(seats.body, carol->AccountId());
    ASSERT_TRUE(shownCarol.found);
    EXPECT_EQ(shownCarol.iconType, 252);
    EXPECT_EQ(shownCarol.text, "carol\x01"
                               "CODE42");

    alice->Drain(100);
    ASSERT_TRUE(alice->Start().ok);
    ASSERT_TRUE(dave->WaitFor(2007).ok);
    // The game's seat entries carry it too.
    const LobbyPacket reset = dave->WaitFor(3001);
    ASSERT_TRUE(reset.ok);
    bool carolSeen = false;
    for (std::size_t at = 12; at + 23 < reset.body.size();) {
        const std::size_t length = static_cast<std::uint8_t>(reset.body[at]);
        if (length == 0) break;
        if (BodyU32(reset.body, at + 4) == carol->AccountId()) {
            carolSeen = true;
            EXPECT_EQ(static_cast<std::uint8_t>(reset.body[at + 17]), 252);
            EXPECT_EQ(TextAt(reset.body, at + 23), "carol\x01"
                                                   "CODE42");
        }
        at += length;
    }
    EXPECT_TRUE(carolSeen);
    carol->Send(1507, AvatarBody(7, 7, ""));
    // The sender hears of it too: that is what redraws her own seat.
    for (ScriptedLobbyClient* player : {alice.get(), bob.get(), carol.get(), dave.get()}) {
        const LobbyPacket icon = player->WaitFor(2252);
        ASSERT_TRUE(icon.ok);
        EXPECT_EQ(BodyU32(icon.body, 0), carol->AccountId());
        EXPECT_EQ(static_cast<std::uint8_t>(icon.body[4]), 7);
    }
}

TEST(AccountPictures, LengthsThatTheRequestDoesNotHoldChangeNothing) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 17, 0);
    auto bob = Seated(port, "bob", 17, 1);
    const std::string picture = "JPEGBYTES";
    bob->Send(1507, AvatarBody(253, picture));
    ASSERT_TRUE(alice->WaitFor(2252).ok);

    // A count beyond the bytes sent, and a body too short for its fields: both ignored.
    bob->Send(1507, AvatarBody(253, 5000, "short"));
    bob->Send(1507, std::string("\xFD", 1));
    EXPECT_TRUE(alice->Collect(2252, 200).empty());

    // An avatar code is cut at its NUL and at 150 bytes.
    bob->Send(1507, AvatarBody(252, 9, std::string("ABC\0DEFGH", 9)));
    LobbyPacket code = alice->WaitFor(2252);
    ASSERT_TRUE(code.ok);
    EXPECT_EQ(TextAt(code.body, 8), "ABC");
    bob->Send(1507, AvatarBody(252, std::string(400, 'Z')));
    code = alice->WaitFor(2252);
    ASSERT_TRUE(code.ok);
    EXPECT_EQ(TextAt(code.body, 8), std::string(150, 'Z'));

    // The picture kept before the bad requests is still bob's after a new login.
    bob->Send(1507, AvatarBody(253, picture));
    ASSERT_TRUE(alice->WaitFor(2252).ok);
    bob.reset();
    auto again = LogIn(port, "bob");
    again->Send(1507, AvatarBody(253, 0, ""));
    ASSERT_TRUE(again->EnterLobby().ok);
    ASSERT_EQ(again->Join(17, 1), kJoinOk);
    ASSERT_TRUE(again->EnterWaitingRoom().ok);
    const LobbyPacket shown = alice->WaitFor(2252);
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(shown.body.substr(8), picture);
}
