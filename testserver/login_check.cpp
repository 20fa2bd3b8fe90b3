/*
 * Checks a deciphered login request from the outside in: command and length first, then the fixed
 * fields at their offsets, the twelve text fields last. The order matters, since later reads rely
 * on the length that earlier checks found good. The first broken rule ends the check through Fail,
 * and the caller's request is filled in only once nothing can fail any more.
 */
#include "testserver/login_check.h"

#include "net/login_request.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kIdentifierOffset = 8;
constexpr std::size_t kKeyOffset = 45;
constexpr std::size_t kKeyField = 9;
constexpr std::size_t kZeroOffset = 54;
constexpr std::size_t kCodePageOffset = 56;
constexpr std::size_t kIconTypeOffset = 60;
constexpr std::size_t kTextOffset = 61;
constexpr std::size_t kFixedSize = 64;
constexpr std::size_t kFieldCount = 12;
// The most each field may hold, as the client cuts them.
constexpr std::size_t kFieldLimits[kFieldCount] = {32,  16,  32,  32,  128, 128,
                                                   128, 128, 128, 128, 128, 128};

bool Fail(std::string& defect, const char* why) {
    defect = why;
    return false;
}

} // namespace

bool ReadLoginRequest(const Packet& packet, std::uint32_t length, const std::string& sessionKey,
                      LoginRequest& request, std::string& defect) {
    if (packet.command != NET_LOGIN_REQ) return Fail(defect, "not a login request");
    // From here on offsets 0 to 63 can be read, and length - kTextOffset cannot wrap below zero.
    if (length < kFixedSize) return Fail(defect, "shorter than 64 bytes");
    const unsigned char* bytes = packet.Bytes();
    const std::string_view text(reinterpret_cast<const char*>(bytes) + kTextOffset,
                                length - kTextOffset);
    const std::size_t n = text.find('\0');
    // 64 is the 61 bytes before the text, its zero and two more bytes: a 20-byte text needs a
    // length of exactly 84.
    if (n == std::string_view::npos || length != n + kFixedSize)
        return Fail(defect, "length is not the login text's plus 64");
    if (bytes[length - 2] != 0 || bytes[length - 1] != 0)
        return Fail(defect, "no two zero bytes after the login text");
    // Comparing the terminating zero too refuses a longer identifier that merely begins with the
    // right one.
    if (std::memcmp(bytes + kIdentifierOffset, kClientIdentifier,
                    std::strlen(kClientIdentifier) + 1) != 0)
        return Fail(defect, "unknown client identifier");
    unsigned char expected[kKeyField] = {};
    // At most 8 characters fit, so the copy below leaves at least one zero in the padded field.
    if (sessionKey.size() >= kKeyField) return Fail(defect, "session key too long");
    std::memcpy(expected, sessionKey.data(), sessionKey.size());
    if (std::memcmp(bytes + kKeyOffset, expected, kKeyField) != 0)
        return Fail(defect, "session key not echoed");
    if (bytes[kZeroOffset] != 0 || bytes[kZeroOffset + 1] != 0)
        return Fail(defect, "no zero bytes after the session key");

    std::vector<std::string> fields;
    std::size_t start = 0;
    const std::string_view login = text.substr(0, n);
    // Empty fields are kept: a, 0x01, 0x01, b gives three fields, and an empty text gives one.
    while (true) {
        const std::size_t end = login.find('\x01', start);
        fields.emplace_back(login.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Account() and Password() index the vector unchecked and rely on this count.
    if (fields.size() != kFieldCount) return Fail(defect, "the login text has not 12 fields");
    for (std::size_t i = 0; i < kFieldCount; ++i)
        if (fields[i].size() > kFieldLimits[i]) return Fail(defect, "a field is too long");
    if (fields[0].empty()) return Fail(defect, "empty account");

    request.codePage = LoadU32(bytes + kCodePageOffset);
    request.iconType = bytes[kIconTypeOffset];
    request.fields = std::move(fields);
    return true;
}
