// Whether a table command is about the local player: its user id is the own one (0, an empty
// field, is nobody's).
#pragma once

#include "net/network_client.h"

#include <cstdint>

inline bool IsOwnUser(std::uint16_t userId) {
    return userId != 0 && userId == g_wUserID;
}
