// Who is connected to the game server: a user id for every connection, and the accounts
// logged in on them.
//
// User ids are 1 to 0xFFFB (0 means none to the client; 0xFFFC-0xFFFF are computer
// players). They are handed out in rising order, wrapping around, so an id that was just
// given back is not reused at once.
#pragma once

#include "testserver/accounts.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct OnlineUser {
    std::uint16_t userId = 0;
    std::uint32_t accountId = 0;
    std::string name;
    // The lobby's flags of the user: bits 0-1 choose the picture a lobby draws on the user's
    // seat (1-3, by account; 0 would draw an empty chair).
    std::uint32_t flags = 0;
    std::uint16_t table = 0xFFFF; // none
    std::int64_t points = 0;
};

class OnlineUsers {
public:
    static constexpr std::uint16_t kLastUserId = 0xFFFB;

    // A free user id for a new connection; 0 when every id is taken.
    std::uint16_t AllocateUserId();
    // Gives the id back, logging its account out.
    void ReleaseUserId(std::uint16_t userId);

    // False when the account is logged in already (on this or another connection).
    bool LogIn(std::uint16_t userId, const Account& account);

    const std::map<std::uint16_t, OnlineUser>& LoggedIn() const { return loggedIn_; }

private:
    std::set<std::uint16_t> ids_;
    std::uint16_t next_ = 1;
    std::map<std::uint16_t, OnlineUser> loggedIn_;
    std::set<std::string> accounts_; // names logged in, ASCII lower case
};
