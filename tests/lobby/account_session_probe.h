// Whether the test server holds a session of an account open, seen from a second client.
#pragma once

#include "e2e_fixture.h"

namespace e2e {

// Whether another client can log in to the account within the time, which the server refuses
// while a session of it is open; that client's session ends at once.
inline bool AccountFreeWithin(EndToEnd& test, const std::string& account, std::uint32_t ms) {
    return test.PumpUntil(
        [&] { return ScriptedLobbyClient(test.gamePort).LogIn(account, account); }, ms);
}

} // namespace e2e
