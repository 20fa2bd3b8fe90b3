#include "testserver/online_users.h"

#include <gtest/gtest.h>

#include <set>

namespace {

Account MakeAccount(const std::string& name, std::uint32_t id) {
    Account account;
    account.name = name;
    account.password = "pw";
    account.id = id;
    account.points = 42;
    return account;
}

} // namespace

TEST(OnlineUsers, UserIdsAreUniqueNonZeroAndNotReusedAtOnce) {
    OnlineUsers online;
    EXPECT_EQ(online.AllocateUserId(), 1);
    EXPECT_EQ(online.AllocateUserId(), 2);
    online.ReleaseUserId(1);
    EXPECT_EQ(online.AllocateUserId(), 3) << "a freed id came back at once";

    // Every id up to the last human one, then none; the computer players' ids never.
    std::set<std::uint16_t> ids{2, 3};
    while (true) {
        const std::uint16_t id = online.AllocateUserId();
        if (id == 0) break;
        EXPECT_TRUE(ids.insert(id).second) << id;
    }
    EXPECT_EQ(ids.size(), OnlineUsers::kLastUserId);
    EXPECT_EQ(*ids.rbegin(), OnlineUsers::kLastUserId);
    // A freed id is handed out again, after wrapping round.
    online.ReleaseUserId(500);
    EXPECT_EQ(online.AllocateUserId(), 500);
}

TEST(OnlineUsers, AnAccountIsLoggedInOnOneConnectionAtATime) {
    OnlineUsers online;
    const std::uint16_t first = online.AllocateUserId();
    const std::uint16_t second = online.AllocateUserId();
    EXPECT_TRUE(online.LogIn(first, MakeAccount("Alice", 1001)));
    EXPECT_FALSE(online.LogIn(second, MakeAccount("ALICE", 1001)));
    EXPECT_FALSE(online.LogIn(first, MakeAccount("bob", 1002))) << "two accounts on one id";
    EXPECT_FALSE(online.LogIn(999, MakeAccount("bob", 1002))) << "an id never handed out";
    ASSERT_EQ(online.LoggedIn().size(), 1u);
    const OnlineUser& user = online.LoggedIn().at(first);
    EXPECT_EQ(user.name, "Alice");
    EXPECT_EQ(user.accountId, 1001u);
    EXPECT_EQ(user.table, 0xFFFF);
    EXPECT_EQ(user.points, 42);

    online.ReleaseUserId(first);
    EXPECT_TRUE(online.LoggedIn().empty());
    EXPECT_TRUE(online.LogIn(second, MakeAccount("alice", 1001)));
}

// Every logged-in user has a seated picture (bits 0-1 of the lobby flags, 1 to 3), so the
// lobby draws a player, not an empty chair, where the user sits; accounts differ in it.
TEST(OnlineUsers, EveryUserHasASeatedPicture) {
    OnlineUsers online;
    std::set<std::uint32_t> pictures;
    for (std::uint32_t id = 1001; id < 1007; ++id) {
        const std::uint16_t userId = online.AllocateUserId();
        ASSERT_TRUE(online.LogIn(userId, MakeAccount("user" + std::to_string(id), id)));
        const std::uint32_t picture = online.LoggedIn().at(userId).flags & 3;
        EXPECT_NE(picture, 0u) << id;
        pictures.insert(picture);
    }
    EXPECT_EQ(pictures.size(), 3u);
}
