// The own picture a client sends right after its login (NET_AVATAR_SET, before it sits
// anywhere) is kept with the session and is what the others at a table are shown later.
#include "lobby_fixture.h"

#include <gtest/gtest.h>

using namespace lobbytest;

TEST(OwnPicture, SentAtTheLoginAndShownAtTheTableLater) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = Seated(port, "alice", 15, 0);

    // bob sends his picture as the client does after the login: not in the lobby, not seated.
    auto bob = LogIn(port, "bob");
    const std::string picture("GIF89a\x01\x00\x01\x00", 10);
    bob->Send(1507, std::string("\xFE\x00\x0A\x00", 4) + picture + std::string(4, '\0'));
    EXPECT_TRUE(alice->Collect(2252, 100).empty()) << "nobody is shown a picture from afar";

    ASSERT_TRUE(bob->EnterLobby().ok);
    ASSERT_EQ(bob->Join(15, 1), kJoinOk);
    ASSERT_TRUE(bob->EnterWaitingRoom().ok);
    const LobbyPacket shown = alice->WaitFor(2252);
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(BodyU32(shown.body, 0), bob->AccountId());
    EXPECT_EQ(static_cast<std::uint8_t>(shown.body[4]), 254);
    EXPECT_EQ(shown.body.substr(8), picture);
}
