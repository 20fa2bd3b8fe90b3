/*
 * Builds the friend tree's right-click menu purely from the arguments, keeping nothing between
 * calls and touching no window. FriendMenuEntries is the way in: for a player it starts with the
 * block NodeEntries picks by state, then appends the part that is the same for every node. List
 * order is menu order, and entries are told apart by command id, since two commands share one
 * caption.
 */
#include "shell/friend_menu_state.h"
#include "texts/texts.h"

namespace {

constexpr const auto& kSendMessage = texts::kMenuSendMessage;
constexpr const auto& kToBlackList = texts::kMoveToBlackList;
constexpr const auto& kToFriends = texts::kMoveToFriends;
constexpr const auto& kHistory = texts::kViewHistory;
constexpr const auto& kRemove = texts::kFriendMenuRemove;
using texts::kAutoPopUpFriend;
using texts::kAutoPopUpOther;

// The node's own entries by state: notices (2, 3), a notice of another kind (4), the friend
// states (5 online, 6 invited, 7 offline, 8 waiting) and the black list (9).
std::vector<FriendMenuEntry> NodeEntries(int state) {
    switch (state) {
    case 2:
    case 3:
        // Removal here carries kFriendMenuRemoveNotice (18) under the same caption as
        // kFriendMenuRemove (17), so only the id tells the two commands apart.
        return {{kFriendMenuRead, texts::kFriendMenuRead},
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
        // Unlike state 5, an offline friend gets no send-message entry.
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

// State 5 gives 4 entries of its own, a separator and the 6 common ones, 11 in all; without a
// player only the 6 remain.
std::vector<FriendMenuEntry> FriendMenuEntries(bool hasPlayer, int state,
                                               const FriendMenuSwitches& switches) {
    std::vector<FriendMenuEntry> entries;
    if (hasPlayer) {
        entries = NodeEntries(state);
        // An empty initializer leaves id at 0, which marks a separator.
        entries.push_back({});
    }
    // The switches appear in the order of ids 3, 5, 4, so a position can't be derived from an id.
    entries.push_back({kFriendMenuAutoPopUpFriend, kAutoPopUpFriend, switches.autoPopUpFriend});
    entries.push_back({kFriendMenuAutoPopUpOther, kAutoPopUpOther, switches.autoPopUpOther});
    entries.push_back({kFriendMenuSoundEffect, texts::kMessageSoundEffect, switches.soundEffect});
    entries.push_back({});
    entries.push_back({kFriendMenuAddFriend, texts::kNewFriend});
    entries.push_back({kFriendMenuAddBlackList, texts::kNewBlackList});
    return entries;
}
