// What the lobby and the waiting room ask of the friend list: an entry's state, adding a
// player to the friend or the black list, opening a private chat, and closing the chats with
// players who now sit at the user's table. The friend list registers itself here when it is
// built; until then (and in tests that build a screen alone) every call does nothing and every
// name is in neither list.
#pragma once

#include <string>

class CFriendServices {
public:
    virtual ~CFriendServices() = default;
    // The entry's state (friend_entry.h); 0 when the name is in neither list.
    virtual int GetEntryState(const std::string& name) const = 0;
    virtual void AddFriend(const std::string& name) = 0;
    virtual void AddBlackList(const std::string& name) = 0;
    virtual void OpenChat(const std::string& name) = 0;
    virtual void CloseSeatedChats() = 0;
};

// Set by the friend list while it exists; null otherwise.
extern CFriendServices* g_pFriendServices;

int FriendEntryState(const std::string& name);
void FriendAddFriend(const std::string& name);
void FriendAddBlackList(const std::string& name);
void FriendOpenChat(const std::string& name);
void FriendCloseSeatedChats();
