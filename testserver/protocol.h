// The login statuses the server answers with (the command numbers are net/commands.h).
#pragma once

#include "net/commands.h"
#include "net/notify_post.h"
#include "net/packet.h"

#include <cstdint>

enum ServerLoginStatus : std::uint16_t {
    kStatusOk = kLoginOk,     // 11000
    kStatusMalformed = 11002, // the request is not a valid client's
    kStatusNoSuchAccount = 11003,
    kStatusWrongPassword = 11004,
    kStatusAlreadyOn = 11010,                       // the account is logged in already
    kStatusServerFull = 11011,                      // no user id left
    kStatusRefusedWithText = kLoginRefusedWithText, // 11020
};
