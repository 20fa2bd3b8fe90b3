/*
 * Tracks connection ids and the accounts on them: AllocateUserId comes first, LogIn needs its id,
 * and ReleaseUserId undoes both.
 */
#include "testserver/online_users.h"

#include "platform/core/text.h"

std::uint16_t OnlineUsers::AllocateUserId() {
    // Guarantees a free id, without which the search below would never end.
    if (ids_.size() >= kLastUserId) return 0;
    while (ids_.count(next_))
        next_ = next_ == kLastUserId ? 1 : next_ + 1;
    const std::uint16_t id = next_;
    next_ = next_ == kLastUserId ? 1 : next_ + 1;
    ids_.insert(id);
    return id;
}

void OnlineUsers::ReleaseUserId(std::uint16_t userId) {
    auto found = loggedIn_.find(userId);
    if (found != loggedIn_.end()) {
        // The name is read from the entry, so this must precede erasing it.
        accounts_.erase(platform::Big5ToLowerAscii(found->second.name));
        loggedIn_.erase(found);
    }
    ids_.erase(userId);
}

bool OnlineUsers::LogIn(std::uint16_t userId, const Account& account) {
    if (!ids_.count(userId) || loggedIn_.count(userId)) return false;
    // One insert both tests for and claims the name.
    if (!accounts_.insert(platform::Big5ToLowerAscii(account.name)).second) return false;
    OnlineUser& user = loggedIn_[userId];
    user.userId = userId;
    user.accountId = account.id;
    user.name = account.name;
    user.points = account.points;
    user.flags = 1 + account.id % 3;
    return true;
}
