// The picture each account chose with NET_AVATAR_SET (1507), kept for as long as the server
// runs: the icon type, and the avatar code or the picture bytes. A client sends its picture's
// bytes only when they changed since it last sent them, also across a new login after a lost
// connection ("unchanged": length 0), so the bytes belong to the account, not the connection.
// The last picture bytes are kept apart from the current choice: a player who goes from his
// photo to a stock icon and back to the same photo sends it as unchanged.
//
// Limits: an avatar code up to 150 bytes (to its first NUL), picture bytes up to 65535 (what
// the 16-bit length can say); a picture whose bytes the packet does not hold is refused whole.
#pragma once

#include "net/packet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

struct AccountPicture {
    std::uint8_t iconType = 0;
    std::string avatar; // the avatar code (252) or the picture bytes (253, 254)
};

class AccountPictures {
public:
    static constexpr std::size_t kMaxAvatarCode = 150;

    // Takes a NET_AVATAR_SET request of the account; false, with the reason and nothing
    // changed, for a body too short for its fields or its picture.
    bool Apply(std::uint32_t accountId, const Packet& packet, const char*& why);
    // The account's picture; type 0 with nothing else before its first request.
    const AccountPicture& Of(std::uint32_t accountId) const;

private:
    std::map<std::uint32_t, AccountPicture> pictures_;
    std::map<std::uint32_t, AccountPicture> lastPictureBytes_; // types 253 and 254 only
};
