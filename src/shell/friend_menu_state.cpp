#include "shell/friend_menu_state.h"

namespace {

// "閱讀", "送訊息", "移至黑名單", "移至好友", "觀看歷史記錄", "刪除"
constexpr char kRead[] = "\xBE\x5C\xC5\xAA";
constexpr char kSendMessage[] = "\xB0\x65\xB0\x54\xAE\xA7";
constexpr char kToBlackList[] = "\xB2\xBE\xA6\xDC\xB6\xC2\xA6\x57\xB3\xE6";
constexpr char kToFriends[] = "\xB2\xBE\xA6\xDC\xA6\x6E\xA4\xCD";
constexpr char kHistory[] = "\xC6\x5B\xAC\xDD\xBE\xFA\xA5\x76\xB0\x4F\xBF\xFD";
constexpr char kRemove[] = "\xA7\x52\xB0\xA3";
// "收到好友訊息自動跳出視窗", "收到其他訊息自動跳出視窗", "收到訊息發出音效"
constexpr char kAutoPopUpFriend[] =
    "\xA6\xAC\xA8\xEC\xA6\x6E\xA4\xCD\xB0\x54\xAE\xA7\xA6\xDB\xB0\xCA\xB8\xF5\xA5\x58\xB5\xF8"
    "\xB5\xA1";
constexpr char kAutoPopUpOther[] =
    "\xA6\xAC\xA8\xEC\xA8\xE4\xA5\x4C\xB0\x54\xAE\xA7\xA6\xDB\xB0\xCA\xB8\xF5\xA5\x58\xB5\xF8"
    "\xB5\xA1";
constexpr char kSoundEffect[] = "\xA6\xAC\xA8\xEC\xB0\x54\xAE\xA7\xB5\x6F\xA5\x58\xAD\xB5\xAE\xC4";
// "新增好友", "新增黑名單"
constexpr char kAddFriend[] = "\xB7\x73\xBC\x57\xA6\x6E\xA4\xCD";
constexpr char kAddBlackList[] = "\xB7\x73\xBC\x57\xB6\xC2\xA6\x57\xB3\xE6";

// The node's own entries by state: notices (2, 3), a notice of another kind (4), the friend
// states (5 online, 6 invited, 7 offline, 8 waiting) and the black list (9).
std::vector<FriendMenuEntry> NodeEntries(int state) {
    switch (state) {
    case 2:
    case 3:
        return {{kFriendMenuRead, kRead},
                {kFriendMenuHistory, kHistory},
                {kFriendMenuRemoveNotice, kRemove}};
    case 5:
        return {{kFriendMenuSendMessage, kSendMessage},
                {kFriendMenuToBlackList, kToBlackList},
                {kFriendMenuHistory, kHistory},
                {kFriendMenuRemove, kRemove}};
    case 6:
        return {{kFriendMenuSendMessage, kSendMessage},
                {kFriendMenuToFriends, kToFriends},
                {kFriendMenuToBlackList, kToBlackList},
                {kFriendMenuHistory, kHistory},
                {kFriendMenuRemove, kRemove}};
    case 7:
        return {{kFriendMenuToBlackList, kToBlackList},
                {kFriendMenuHistory, kHistory},
                {kFriendMenuRemove, kRemove}};
    case 8:
        return {{kFriendMenuToFriends, kToFriends},
                {kFriendMenuToBlackList, kToBlackList},
                {kFriendMenuHistory, kHistory},
                {kFriendMenuRemove, kRemove}};
    case 9:
        return {{kFriendMenuToFriends, kToFriends},
                {kFriendMenuHistory, kHistory},
                {kFriendMenuRemove, kRemove}};
    default: // 4 and any other state
        return {{kFriendMenuHistory, kHistory}, {kFriendMenuRemove, kRemove}};
    }
}

} // namespace

std::vector<FriendMenuEntry> FriendMenuEntries(bool hasPlayer, int state,
                                               const FriendMenuSwitches& switches) {
    std::vector<FriendMenuEntry> entries;
    if (hasPlayer) {
        entries = NodeEntries(state);
        entries.push_back({});
    }
    entries.push_back({kFriendMenuAutoPopUpFriend, kAutoPopUpFriend, switches.autoPopUpFriend});
    entries.push_back({kFriendMenuAutoPopUpOther, kAutoPopUpOther, switches.autoPopUpOther});
    entries.push_back({kFriendMenuSoundEffect, kSoundEffect, switches.soundEffect});
    entries.push_back({});
    entries.push_back({kFriendMenuAddFriend, kAddFriend});
    entries.push_back({kFriendMenuAddBlackList, kAddBlackList});
    return entries;
}
