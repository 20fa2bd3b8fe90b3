// The friend tree's right-click menu as data: which entries a player node of a given state
// offers, then the entries every menu ends with (the three notification switches and the two
// add entries). The main dialog turns the list into a popup menu; tests read it as a table.
#pragma once

#include <string>
#include <vector>

// Commands of the friend tree's menu.
enum FriendMenuCommand : unsigned {
    kFriendMenuAddFriend = 1,
    kFriendMenuAddBlackList = 2,
    kFriendMenuAutoPopUpFriend = 3,
    kFriendMenuSoundEffect = 4,
    kFriendMenuAutoPopUpOther = 5,
    kFriendMenuRead = 10,
    kFriendMenuSendMessage = 11,
    kFriendMenuToBlackList = 14,
    kFriendMenuToFriends = 15,
    kFriendMenuHistory = 16,
    kFriendMenuRemove = 17,
    kFriendMenuRemoveNotice = 18,
};

struct FriendMenuEntry {
    unsigned id = 0;      // 0: a separator
    std::string text;     // Big5
    bool checked = false; // the switches only
};

// The three switches of the friend list, as they stand when the menu opens.
struct FriendMenuSwitches {
    bool autoPopUpFriend = false;
    bool autoPopUpOther = false;
    bool soundEffect = false;
};

// The entries for the selected node: `hasPlayer` false for empty space or a group (then
// `state` is not looked at), else the player's state byte. A separator stands between the
// node's entries and the common ones, and between the switches and the add entries.
std::vector<FriendMenuEntry> FriendMenuEntries(bool hasPlayer, int state,
                                               const FriendMenuSwitches& switches);
