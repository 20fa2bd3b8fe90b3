// The friend list's services as the screens see them, recorded as lines ("friend NAME",
// "black NAME", "chat NAME", "close seated") instead of done.
#pragma once

#include "room/friend_services.h"

#include <string>
#include <vector>

namespace lobbytest {

class FakeFriends : public CFriendServices {
public:
    std::vector<std::string> calls;
    int GetEntryState(const std::string&) const override { return 0; }
    void AddFriend(const std::string& name) override { calls.push_back("friend " + name); }
    void AddBlackList(const std::string& name) override { calls.push_back("black " + name); }
    void OpenChat(const std::string& name) override { calls.push_back("chat " + name); }
    void CloseSeatedChats() override { calls.push_back("close seated"); }
};

} // namespace lobbytest
