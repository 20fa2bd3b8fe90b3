/*
 * Keeps the entries in arrival order and turns each server report into changes on them plus a
 * FriendUpdate for the caller to carry out. The model itself opens no window, plays no sound and
 * writes no history. Handlers look the name up first, then change, add or remove the entry.
 * Entries taken out are handed over by ownership, so their waiting messages survive until the
 * caller has stored them.
 */
#include "lobby/friend_list_model.h"

#include "platform/core/text.h"

#include <algorithm>

namespace {

// Copies the texts only: the state is the caller's decision, and waiting messages stay untouched.
// A field missing from the record blanks the old one.
void TakeTexts(FriendEntry& entry, const FriendRecord& record) {
    entry.name = record.name;
    entry.remark = record.remark;
    entry.third = record.third;
}

} // namespace

std::string CFriendListModel::Key(const std::string& name) {
    return platform::Big5ToLowerAscii(name);
}

std::uint8_t CFriendListModel::StateOfKind(std::uint8_t kind) {
    switch (kind) {
    case kKindFriendOnline:
        return kFriendOnline;
    case kKindFriendOffline:
        return kFriendOffline;
    case kKindBlackList:
        return kFriendBlackList;
    default:
        return 0;
    }
}

// Entries are held by unique_ptr, so the returned pointer survives growth of the vector, but not
// the entry's removal.
FriendEntry* CFriendListModel::Find(const std::string& name) const {
    for (const auto& entry : entries_)
        if (platform::Big5EqualsIgnoreCase(entry->name, name)) return entry.get();
    return nullptr;
}

int CFriendListModel::EntryState(const std::string& name) const {
    const FriendEntry* entry = Find(name);
    return entry ? entry->state : -1;
}

std::vector<FriendEntry*> CFriendListModel::Entries() const {
    std::vector<FriendEntry*> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_)
        list.push_back(entry.get());
    return list;
}

std::size_t CFriendListModel::StrangerCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const auto& entry) { return entry->state == kFriendUnlisted; }));
}

FriendEntry* CFriendListModel::Append(std::uint8_t state, const FriendRecord& record) {
    if (entries_.size() >= kMaxEntries) return nullptr;
    auto entry = std::make_unique<FriendEntry>();
    entry->state = state;
    TakeTexts(*entry, record);
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

FriendEntryList CFriendListModel::TakeAll() {
    FriendEntryList old;
    old.swap(entries_);
    return old;
}

FriendEntryList CFriendListModel::ReplaceAll(const std::vector<FriendRecord>& records) {
    FriendEntryList old = TakeAll();
    for (const FriendRecord& record : records) {
        const std::uint8_t state = StateOfKind(record.kind);
        // A name the server repeats is one entry: the later record wins.
        if (!state || !record.valid) continue;
        // For example, "Ann" of kind 1 followed by "ann" of kind 3 leaves one entry in Ann's
        // place, spelled "ann" and black-listed.
        if (FriendEntry* same = Find(record.name)) {
            same->state = state;
            TakeTexts(*same, record);
            continue;
        }
        Append(state, record);
    }
    return old;
}

// A failure reports just its kind and leaves the list alone. Removing a name that is not listed
// matches neither branch below, since that kind has no state, and gives an empty update.
FriendUpdate CFriendListModel::OnEditResult(const FriendEditResult& result) {
    FriendUpdate update;
    const FriendRecord& record = result.record;
    if (!result.done) {
        update.failureKind = record.kind;
        return update;
    }
    if (!record.valid) return update;
    FriendEntry* entry = Find(record.name);
    if (entry && record.kind == kKindRemoved) {
        auto at = std::find_if(entries_.begin(), entries_.end(),
                               [entry](const auto& item) { return item.get() == entry; });
        // Ownership moves out before the erase, which would otherwise destroy the entry together
        // with its waiting messages.
        update.removed = std::move(*at);
        entries_.erase(at);
        update.treeRemove = true;
        return update;
    }
    const std::uint8_t state = StateOfKind(record.kind);
    if (entry) {
        // A kind without a state keeps the entry's old state, though its texts are still
        // refreshed.
        if (state) entry->state = state;
        TakeTexts(*entry, record);
    } else if (state) {
        entry = Append(state, record);
    }
    if (!entry) return update;
    update.entry = entry;
    update.refreshChat = true;
    update.treeAdd = true;
    return update;
}

FriendUpdate CFriendListModel::OnStateChange(const FriendRecord& record) {
    FriendUpdate update;
    FriendEntry* entry = record.valid ? Find(record.name) : nullptr;
    if (!entry) return update;
    const std::uint8_t state = StateOfKind(record.kind);
    // A friend coming on line: the sound plays on the change, not on a repeated report.
    update.playOnline =
        switches.soundEffect && state == kFriendOnline && entry->state != kFriendOnline;
    // This must follow the sound test, which compares the new state with the old one; set earlier,
    // the sound would never play.
    if (state) entry->state = state;
    TakeTexts(*entry, record);
    update.entry = entry;
    update.treeUpdate = true;
    update.refreshChat = true;
    return update;
}

std::unique_ptr<FriendEntry> CFriendListModel::EvictQuietStranger(const ChatOpenCheck& chatOpen) {
    // Entries are appended as they come: the first one found is the oldest.
    const auto quiet = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        // An empty chatOpen counts as no chat being open.
        return entry->state == kFriendUnlisted && entry->pending.empty() &&
               !(chatOpen && chatOpen(entry->name));
    });
    if (quiet == entries_.end()) return nullptr;
    std::unique_ptr<FriendEntry> taken = std::move(*quiet);
    entries_.erase(quiet);
    return taken;
}

FriendUpdate CFriendListModel::OnPrivateMessage(const PrivateMessage& message, std::int64_t now,
                                                const ChatOpenCheck& chatOpen) {
    FriendUpdate update;
    if (!message.valid) return update;
    FriendEntry* entry = Find(message.sender);
    if (!entry) {
        if (StrangerCount() >= kMaxStrangers || entries_.size() >= kMaxEntries) {
            // One entry taken out frees exactly the slot that Append needs. If none can go, the
            // update stays empty and the message is dropped; a list full of friends and
            // black-listed names ends the same way.
            update.evicted = EvictQuietStranger(chatOpen);
            if (!update.evicted) return update;
        }
        FriendRecord record;
        record.name = message.sender;
        entry = Append(kFriendUnlisted, record);
        if (!entry) return update;
        update.treeAdd = true;
    }
    update.entry = entry;
    entry->pending.push_back(FriendMessage{now, message.sender, message.message});
    if (entry->pending.size() > kMaxPending) {
        // With the bound at 100, the 101st message sends the oldest 51 to overflow and leaves the
        // newest 50. Halving the list means the next overflow comes only after 51 more messages.
        const auto keepFrom = entry->pending.end() - static_cast<std::ptrdiff_t>(kMaxPending / 2);
        update.overflow.assign(std::make_move_iterator(entry->pending.begin()),
                               std::make_move_iterator(keepFrom));
        entry->pending.erase(entry->pending.begin(), keepFrom);
    }
    // A black-listed sender matches neither case, so his message waits without a pop-up.
    const bool popUp = (entry->state == kFriendUnlisted && switches.autoPopUpOther) ||
                       (entry->state == kFriendOnline && switches.autoPopUpFriend);
    // Opening the chat replaces the refresh, the receive sound and the tree's picture update;
    // treeAdd stays set for a new stranger.
    if (popUp) {
        update.showChat = true;
        return update;
    }
    update.refreshChat = true;
    update.playReceive = switches.soundEffect;
    update.treeUpdate = true;
    return update;
}

FriendAddCheck CFriendListModel::CheckAdd(const std::string& name, const std::string& ownName,
                                          int limit) const {
    if (platform::Big5EqualsIgnoreCase(name, ownName)) return FriendAddCheck::kOwnName;
    // A negative limit switches this check off. With a limit of 60, the 60th entry can still be
    // requested and the 61st cannot; strangers count towards it too.
    if (limit >= 0 && entries_.size() >= static_cast<std::size_t>(limit))
        return FriendAddCheck::kListFull;
    return FriendAddCheck::kSend;
}
