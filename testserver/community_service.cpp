/*
 * Tracks which accounts are present and turns logins, seat changes, logouts and two kinds of
 * client packet into list, state and message packets. who_ leads from a user id to its account id
 * and present_ from there to the user's name and table; both are filled at login and emptied at
 * logout together. Each change of state is stored first and announced after, because LineOf works
 * out a friend's state from present_ at the moment it is called. Friend lists and held messages
 * are keyed by account id and so outlast a session.
 */
#include "testserver/community_service.h"

#include "testserver/body_writer.h"

CommunityService::CommunityService(GameContext& context, Sender send, std::string serverName)
    : context_(context), send_(std::move(send)), serverName_(std::move(serverName)) {}

void CommunityService::OnLoggedIn(std::uint16_t userId) {
    // A repeated call for the same user would otherwise reset its table to 0 and send the lists
    // again.
    if (who_.count(userId)) return;
    const auto& users = context_.online.LoggedIn();
    const auto found = users.find(userId);
    if (found == users.end()) return;
    const OnlineUser& user = found->second;
    present_[user.accountId] = Present{userId, user.name, 0};
    who_[userId] = user.accountId;

    std::vector<FriendLine> lines;
    for (const ListedName& listed : lists_.Of(user.accountId))
        lines.push_back(LineOf(listed));
    SendTo(userId, NET_FRIEND_LIST, FriendListBody(lines));
    // Take empties the box, so a message skipped here because of the black list is gone and does
    // not come back at the next login.
    for (const HeldMessage& held : mailbox_.Take(user.accountId)) {
        // The sender may have been black-listed since the message was held.
        if (lists_.Blocks(user.accountId, held.senderId)) continue;
        SendTo(userId, NET_PRIVATE_MSG, PrivateMessageBody(held.sender, held.text));
    }
    TellFriends(user.accountId, user.name);
}

void CommunityService::OnLogout(std::uint16_t userId) {
    const auto found = who_.find(userId);
    if (found == who_.end()) return;
    const std::uint32_t accountId = found->second;
    // The name is copied because the entry that holds it is erased before TellFriends runs. The
    // erasing has to come first: with the entry still there, LineOf would report the player as on
    // line.
    const std::string name = present_[accountId].name;
    who_.erase(found);
    present_.erase(accountId);
    TellFriends(accountId, name);
}

void CommunityService::OnSeatChanged(std::uint16_t userId, std::uint16_t table) {
    const auto found = who_.find(userId);
    if (found == who_.end()) return;
    Present& present = present_[found->second];
    // Only a real change is announced, so a repeated report of the same table costs the friends no
    // packets.
    if (present.table == table) return;
    present.table = table;
    TellFriends(found->second, present.name);
}

bool CommunityService::OnPacket(std::uint16_t userId, const Packet& packet) {
    if (packet.command != NET_FRIEND_EDIT_REQ && packet.command != NET_PRIVATE_MSG_SEND)
        return false;
    const auto found = who_.find(userId);
    // The packet belongs to the community even when the user has not joined it, so it is swallowed
    // here and not offered to another handler.
    if (found == who_.end()) return true;
    if (packet.command == NET_FRIEND_EDIT_REQ) {
        Edit(userId, found->second, packet);
    } else {
        Relay(userId, found->second, packet);
    }
    return true;
}

void CommunityService::Edit(std::uint16_t userId, std::uint32_t accountId, const Packet& packet) {
    const FriendEditRequest request = ReadFriendEditRequest(packet);
    if (!request.complete) return Log(userId, "friend request without a name ignored");
    const bool adding = request.action == kEditAddFriend || request.action == kEditAddBlackList;
    if (!adding && request.action != kEditRemove)
        return Log(userId,
                   "friend request with action " + std::to_string(request.action) + " ignored");
    const Account* account = context_.accounts.Find(request.name);
    FriendLine line;
    // A known account is answered in the spelling of the accounts file, an unknown name just as
    // the client wrote it.
    line.name = account ? account->name : request.name;
    if (!adding) {
        // Removing a name that is on no list leaves it so: done all the same, so the client
        // drops an entry it may hold.
        if (account) lists_.Remove(accountId, account->id);
        line.kind = kKindRemoved;
        SendTo(userId, NET_FRIEND_EDIT_RESULT, FriendEditResultBody(true, line));
        return;
    }
    const bool black = request.action == kEditAddBlackList;
    // The failure kind is set in advance: an unknown name and the player's own name are both
    // answered with it, and only full lists replace it with kKindRefused below.
    line.kind = black ? kKindNoSuchBlackList : kKindNoSuchFriend;
    if (!account) {
        Log(userId, "friend request for an unknown name refused");
        SendTo(userId, NET_FRIEND_EDIT_RESULT, FriendEditResultBody(false, line));
        return;
    }
    const ListedName listed{account->id, account->name,
                            black ? ListKind::kBlack : ListKind::kFriend};
    switch (lists_.Add(accountId, listed)) {
    case FriendLists::AddResult::kOwnName:
        Log(userId, "friend request for the own name refused");
        break;
    case FriendLists::AddResult::kFull:
        Log(userId, "friend request refused: the lists are full");
        line.kind = kKindRefused;
        break;
    case FriendLists::AddResult::kListed:
        // The success answer is built by LineOf, so a newly added friend who is on line arrives
        // with server and table at once, without waiting for the next NET_FRIEND_STATE.
        SendTo(userId, NET_FRIEND_EDIT_RESULT, FriendEditResultBody(true, LineOf(listed)));
        return;
    }
    SendTo(userId, NET_FRIEND_EDIT_RESULT, FriendEditResultBody(false, line));
}

void CommunityService::Relay(std::uint16_t userId, std::uint32_t accountId, const Packet& packet) {
    const PrivateMessageRequest request = ReadPrivateMessageRequest(packet);
    if (!request.complete) return Log(userId, "private message without partner or text dropped");
    const Account* partner = context_.accounts.Find(request.partner);
    if (!partner || partner->id == accountId)
        return Log(userId, "private message to no other player dropped");
    // Checked before the partner's presence, so a blocked message is neither delivered nor takes
    // up a place in the mailbox. The sender gets no packet about it, only the log does.
    if (lists_.Blocks(partner->id, accountId))
        return Log(userId, "private message to a player who black-listed the sender dropped");
    const std::string& sender = present_[accountId].name;
    const auto present = present_.find(partner->id);
    if (present != present_.end()) {
        SendTo(present->second.userId, NET_PRIVATE_MSG, PrivateMessageBody(sender, request.text));
        return;
    }
    // The sender's name is stored with the message, since the sender may have logged out by the
    // time it is delivered.
    if (!mailbox_.Hold(partner->id, HeldMessage{accountId, sender, request.text}))
        Log(userId, "private message dropped: the partner's held messages are full");
}

void CommunityService::TellFriends(std::uint32_t accountId, const std::string& name) {
    const ListedName listed{accountId, name, ListKind::kFriend};
    // One body serves every recipient, because the line depends only on the account it describes.
    // Owners who are not present are passed over; they get the current state with their list at
    // login.
    const std::string body = FriendStateBody(LineOf(listed));
    for (std::uint32_t owner : lists_.FriendsListing(accountId)) {
        const auto present = present_.find(owner);
        if (present != present_.end()) SendTo(present->second.userId, NET_FRIEND_STATE, body);
    }
}

FriendLine CommunityService::LineOf(const ListedName& listed) const {
    FriendLine line;
    line.name = listed.name;
    // A black-listed name returns before present_ is looked at, so its entry never shows whether
    // that player is on line.
    if (listed.kind == ListKind::kBlack) {
        line.kind = kKindBlackList;
        return line;
    }
    const auto present = present_.find(listed.accountId);
    if (present == present_.end()) {
        line.kind = kKindFriendOffline;
        return line;
    }
    line.kind = kKindFriendOnline;
    line.server = serverName_;
    // A player at table 12 gets the place "12"; in the lobby the place stays empty.
    if (present->second.table != 0) line.place = std::to_string(present->second.table);
    return line;
}

void CommunityService::SendTo(std::uint16_t userId, std::uint16_t command,
                              const std::string& body) {
    send_(userId, FramePacketBytes(command, body));
}

void CommunityService::Log(std::uint16_t userId, const std::string& what) {
    context_.log.Line("user " + std::to_string(userId) + ": " + what);
}
