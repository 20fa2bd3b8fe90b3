/*
 * Keeps the picture each account has chosen. Apply checks a request, builds the new choice aside
 * and stores it last, so a refused request changes nothing; Of reads the current choice. A second
 * map remembers the last picture bytes for requests that send none.
 */
#include "testserver/account_pictures.h"

#include "testserver/lobby_packets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kTypeAt = 8, kCountAt = 10, kDataAt = 12;

} // namespace

bool AccountPictures::Apply(std::uint32_t accountId, const Packet& packet, const char*& why) {
    const std::size_t length = packet.Length();
    if (length < kDataAt) {
        why = "short avatar";
        return false;
    }
    const std::uint8_t* bytes = packet.Bytes();
    const std::uint8_t type = bytes[kTypeAt];
    std::uint16_t count = 0;
    std::memcpy(&count, bytes + kCountAt, sizeof count);
    const char* data = reinterpret_cast<const char*>(bytes + kDataAt);
    const std::size_t available = length - kDataAt;

    AccountPicture next;
    next.iconType = type;
    if (type == kIconTypeAvatar) {
        // The smallest limit wins: a count of 200 with 180 bytes present still takes at most 150.
        const std::size_t limit = std::min({std::size_t{count}, available, kMaxAvatarCode});
        next.avatar.assign(data, std::find(data, data + limit, '\0'));
    } else if (type == kIconTypeJpeg || type == kIconTypeGif) {
        if (count > available) {
            why = "short picture";
            return false;
        }
        if (count != 0) {
            next.avatar.assign(data, count);
            // Copied here because next is moved from below. Choosing another icon type later
            // leaves this entry alone.
            lastPictureBytes_[accountId] = next;
        } else {
            // Length 0: the picture sent before, if it was one of this kind, whatever the
            // account chose in between.
            const auto before = lastPictureBytes_.find(accountId);
            if (before != lastPictureBytes_.end() && before->second.iconType == type)
                next.avatar = before->second.avatar;
        }
    }
    pictures_[accountId] = std::move(next);
    return true;
}

const AccountPicture& AccountPictures::Of(std::uint32_t accountId) const {
    // Static, so the reference returned for an unknown account stays valid.
    static const AccountPicture none;
    const auto found = pictures_.find(accountId);
    return found == pictures_.end() ? none : found->second;
}
