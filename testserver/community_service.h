// The players' community on the game server: each account's friend and black lists (kept for
// the server's run), the friends' states as players log in, sit down, leave their tables and
// log out, and private messages between players.
//
// A player joins the community as its login is accepted, whether it goes on to the lobby or
// straight back to a game that went on while it was away: it gets its lists (NET_FRIEND_LIST)
// and the messages held for it, and the players who list it as a friend get NET_FRIEND_STATE
// (on line, in the lobby), and again whenever it sits at a table (the table's number in the
// entry's third field, also when the login seats it at its table again), stands up and logs
// out (not on line). NET_FRIEND_EDIT_REQ adds a name to a list, moves it to the other list or
// removes it, always answered with NET_FRIEND_EDIT_RESULT. NET_PRIVATE_MSG_SEND goes to the partner
// as NET_PRIVATE_MSG; a partner not in the community (not logged in) gets it when it joins (a few
// messages at most, see chat_mailbox.h); a partner who has black-listed the sender never gets it.
// What a client makes the server send to others is paid from its fan-out budget like the lobby's.
#pragma once

#include "testserver/chat_mailbox.h"
#include "testserver/friend_lists.h"
#include "testserver/friend_packets.h"
#include "testserver/game_context.h"

#include "net/packet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class CommunityService {
public:
    // Sends one framed packet to a logged-in user's connection.
    using Sender = std::function<void(std::uint16_t userId, std::string_view framedPacket)>;

    // `serverName` is what the entries of friends on line name as their game server: the
    // name the list server gives this server, so that the client shows them by name alone.
    CommunityService(GameContext& context, Sender send, std::string serverName);

    // The user's login has just been accepted: it joins the community, once a session.
    void OnLoggedIn(std::uint16_t userId);
    // The user's connection ended (before it leaves its table).
    void OnLogout(std::uint16_t userId);
    // The user sat down at table `table`, or stood up when it is 0.
    void OnSeatChanged(std::uint16_t userId, std::uint16_t table);
    // True when the packet was the community's to handle.
    bool OnPacket(std::uint16_t userId, const Packet& packet);

private:
    struct Present {
        std::uint16_t userId = 0;
        std::string name;        // as the accounts file spells it
        std::uint16_t table = 0; // 0: in the lobby
    };

    void Edit(std::uint16_t userId, std::uint32_t accountId, const Packet& packet);
    void Relay(std::uint16_t userId, std::uint32_t accountId, const Packet& packet);
    // Tells the users who list the account as a friend how it is now.
    void TellFriends(std::uint32_t accountId, const std::string& name);
    FriendLine LineOf(const ListedName& listed) const;
    void SendTo(std::uint16_t userId, std::uint16_t command, const std::string& body);
    void Log(std::uint16_t userId, const std::string& what);

    GameContext& context_;
    Sender send_;
    std::string serverName_;
    FriendLists lists_;
    ChatMailbox mailbox_;
    std::map<std::uint32_t, Present> present_;   // by account id
    std::map<std::uint16_t, std::uint32_t> who_; // account id by user id
};
