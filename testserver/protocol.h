// Numbers of the game protocol the server uses beyond the session's own (net/packet.h):
// commands it sends or accepts, and the login statuses it answers with.
#pragma once

#include "net/notify_post.h"
#include "net/packet.h"

#include <cstdint>

enum : std::uint16_t {
    NET_ACCOUNT_INFO = 1506,
    NET_ACCOUNT_REPLY = 1510, // server to client: the answer to NET_ACCOUNT_QUERY
    NET_MESSAGE_BOX = 1512,
    NET_ACCOUNT_QUERY = 1520, // client to server
    NET_BUY_TIME_OFFER = 1527,
    NET_BUY_TIME_REQ = 1528, // client to server: 100 asks for the offer, 1-3 buys
    NET_SERVER_INFO = 1529,
    NET_MARQUEE_NOTICE = 2501,
    NET_NOTICE = 2502,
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
