// The friend list's entries and the decisions made on them, without windows: the list the
// server reports (1251), edit results (1253), state changes (1254) and private messages
// (1256), each answered with a FriendUpdate that says what the tree, the chat windows and the
// sounds must do; whether a name may be added; and the lookups by name, without regard to the
// case of ASCII letters.
//
// Bounds, so that a server or other players cannot grow the list without end: at most
// kMaxEntries entries (a 1253 that would add one more is ignored), at most kMaxStrangers
// senders in neither list, at most kMaxPending messages waiting in one entry (beyond it the
// oldest go to the history at once, FriendUpdate::overflow, down to kMaxPending / 2 waiting).
// A message from one more stranger makes room by taking out the oldest stranger entry that
// holds nothing (no message waiting, no chat window open: his lines are in the history); it
// is dropped only when every stranger still holds something.
#pragma once

#include "lobby/friend_list_packets.h"
#include "room/friend_entry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using FriendEntryList = std::vector<std::unique_ptr<FriendEntry>>;

// What a change asks of the rest of the friend list.
struct FriendUpdate {
    FriendEntry* entry = nullptr;         // the entry concerned, when it stays in the list
    std::unique_ptr<FriendEntry> removed; // the entry a kind-6 result took out of the list
    std::unique_ptr<FriendEntry> evicted; // a stranger taken out to make room for `entry`
    bool treeAdd = false;                 // add or replace the entry's tree item
    bool treeUpdate = false;              // its picture (message waiting) and group
    bool treeRemove = false;              // remove the item of `removed`
    bool showChat = false;                // open or raise the chat (not opened by the user)
    bool refreshChat = false;             // an open chat with the name takes the messages
    bool playReceive = false;             // the FriendReceiveMessage sound
    bool playOnline = false;              // the FriendOnline sound
    int failureKind = -1;                 // a 1253 failure: its kind (the message to show)
    std::vector<FriendMessage> overflow;  // waiting messages beyond the bound: to the history
};

// The three switches of the friend list.
struct FriendSwitches {
    bool soundEffect = true;
    bool autoPopUpFriend = true;
    bool autoPopUpOther = true;
};

enum class FriendAddCheck { kSend, kOwnName, kListFull };

class CFriendListModel {
public:
    static constexpr std::size_t kMaxEntries = 1000;
    static constexpr std::size_t kMaxStrangers = 100;
    static constexpr std::size_t kMaxPending = 100;
    static constexpr int kDefaultMaxFriend = 60;

    FriendSwitches switches;

    // 1251: the list becomes the records (kinds 1 to 3; a record of another kind is left
    // out). Returns the entries it replaces, with their waiting messages, for the history.
    FriendEntryList ReplaceAll(const std::vector<FriendRecord>& records);
    // Empties the list, handing the entries over.
    FriendEntryList TakeAll();

    FriendUpdate OnEditResult(const FriendEditResult& result);
    FriendUpdate OnStateChange(const FriendRecord& record);
    // `chatOpen` tells whether a chat window with the name is open.
    using ChatOpenCheck = std::function<bool(const std::string& name)>;
    FriendUpdate OnPrivateMessage(const PrivateMessage& message, std::int64_t now,
                                  const ChatOpenCheck& chatOpen = {});

    // Whether a request to add `name` to either list goes out: not for the own name, not
    // when the list already holds `limit` entries of any state.
    FriendAddCheck CheckAdd(const std::string& name, const std::string& ownName, int limit) const;

    FriendEntry* Find(const std::string& name) const;
    // The entry's state, or -1 for a name in no entry.
    int EntryState(const std::string& name) const;
    std::size_t Count() const { return entries_.size(); }
    std::vector<FriendEntry*> Entries() const;

    // The case-free key of a name (ASCII letters lower-cased, double-byte characters whole).
    static std::string Key(const std::string& name);
    // The entry state of a server kind (1, 2, 3), or 0 for any other kind.
    static std::uint8_t StateOfKind(std::uint8_t kind);

private:
    FriendEntry* Append(std::uint8_t state, const FriendRecord& record);
    std::size_t StrangerCount() const;
    // Takes out the first stranger entry that holds nothing; null when there is none.
    std::unique_ptr<FriendEntry> EvictQuietStranger(const ChatOpenCheck& chatOpen);

    FriendEntryList entries_;
};
