// Numbers of the game protocol the server uses beyond the session's own (net/packet.h):
// commands it sends or accepts, and the login statuses it answers with.
#pragma once

#include "net/notify_post.h"
#include "net/packet.h"

#include <cstdint>

enum : std::uint16_t {
    NET_ACCOUNT_INFO = 1506,
};

enum ServerLoginStatus : std::uint16_t {
    kStatusOk = kLoginOk,     // 11000
    kStatusMalformed = 11002, // the request is not a valid client's
    kStatusNoSuchAccount = 11003,
    kStatusWrongPassword = 11004,
    kStatusAlreadyOn = 11010,                       // the account is logged in already
    kStatusServerFull = 11011,                      // no user id left
    kStatusRefusedWithText = kLoginRefusedWithText, // 11020
};
