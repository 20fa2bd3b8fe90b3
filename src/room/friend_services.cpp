/*
 * Passes each call on to the registered friend list or, with none registered, does nothing and
 * answers state 0, so a screen can call at any time without testing the pointer itself.
 */
#include "room/friend_services.h"

CFriendServices* g_pFriendServices = nullptr;

int FriendEntryState(const std::string& name) {
    return g_pFriendServices ? g_pFriendServices->GetEntryState(name) : 0;
}

void FriendAddFriend(const std::string& name) {
    if (g_pFriendServices) g_pFriendServices->AddFriend(name);
}

void FriendAddBlackList(const std::string& name) {
    if (g_pFriendServices) g_pFriendServices->AddBlackList(name);
}

void FriendOpenChat(const std::string& name) {
    if (g_pFriendServices) g_pFriendServices->OpenChat(name);
}

void FriendCloseSeatedChats() {
    if (g_pFriendServices) g_pFriendServices->CloseSeatedChats();
}
