/*
 * Each owner has a single vector for both kinds of name, and an entry's kind tells them apart, so
 * one search by account id covers both lists. The names are only stored; lookups compare ids.
 */
#include "testserver/friend_lists.h"

#include <algorithm>

namespace {

// Lets Of return a reference for an owner without a list and add nothing to the map.
const std::vector<ListedName> kNone;

} // namespace

FriendLists::AddResult FriendLists::Add(std::uint32_t owner, const ListedName& listed) {
    if (listed.accountId == owner) return AddResult::kOwnName;
    std::vector<ListedName>& list = lists_[owner];
    const auto found = std::find_if(list.begin(), list.end(), [&](const ListedName& entry) {
        return entry.accountId == listed.accountId;
    });
    // Looked up before the size check, so an owner with 60 names can still move one between the
    // lists.
    if (found != list.end()) {
        found->kind = listed.kind;
        return AddResult::kListed;
    }
    if (list.size() >= kMaxEntries) return AddResult::kFull;
    list.push_back(listed);
    return AddResult::kListed;
}

bool FriendLists::Remove(std::uint32_t owner, std::uint32_t accountId) {
    const auto list = lists_.find(owner);
    if (list == lists_.end()) return false;
    auto& entries = list->second;
    const auto end = std::remove_if(entries.begin(), entries.end(), [&](const ListedName& entry) {
        return entry.accountId == accountId;
    });
    if (end == entries.end()) return false;
    entries.erase(end, entries.end());
    return true;
}

// The reference is into the stored list, so adding or removing names for that owner can invalidate
// its elements.
const std::vector<ListedName>& FriendLists::Of(std::uint32_t owner) const {
    const auto list = lists_.find(owner);
    return list == lists_.end() ? kNone : list->second;
}

bool FriendLists::Blocks(std::uint32_t owner, std::uint32_t accountId) const {
    const std::vector<ListedName>& list = Of(owner);
    return std::any_of(list.begin(), list.end(), [&](const ListedName& entry) {
        return entry.accountId == accountId && entry.kind == ListKind::kBlack;
    });
}

// Walks every owner's list, so the cost grows with all entries stored; the ids come out in
// ascending order.
std::vector<std::uint32_t> FriendLists::FriendsListing(std::uint32_t accountId) const {
    std::vector<std::uint32_t> owners;
    for (const auto& [owner, list] : lists_) {
        const bool listed = std::any_of(list.begin(), list.end(), [&](const ListedName& entry) {
            return entry.accountId == accountId && entry.kind == ListKind::kFriend;
        });
        if (listed) owners.push_back(owner);
    }
    return owners;
}
