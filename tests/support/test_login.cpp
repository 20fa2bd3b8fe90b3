/*
 * Plays the client's part in the login: a fixed sample record, the session key recovered from the
 * server's hello, and the request built with both. SessionKeyFromHello supplies the key that
 * LoginRequestBytes needs, so the hello has to be received first.
 */
#include "support/test_login.h"

#include "foundation/ara_crypt.h"
#include "net/notify_post.h"
#include "net/packet.h"

#include <cstdint>

namespace testsupport {

LoginRecord TestLoginRecord(const std::string& account, const std::string& password) {
    LoginRecord record;
    record.account = account;
    record.password = password;
    record.productVersion = "1.0.0.1";
    record.edition = "TW";
    record.operatingSystem = "Linux";
    record.processor = "x";
    record.keyboardLayout = "Taiwan [Chinese]";
    record.display = "d";
    record.memory = "m";
    record.localAddresses = "127.0.0.1,";
    record.adapterAddresses = "001122334455,";
    record.codePage = 950;
    record.iconType = 1;
    return record;
}

std::string SessionKeyFromHello(const std::string& helloBody) {
    // Two bytes of user id and at least one byte of key.
    if (helloBody.size() < 3) return {};
    std::string key = helloBody.substr(2);
    CARACrypt cipher;
    cipher.TransformText(kPacketKey, key);
    return key;
}

std::string LoginRequestBytes(const LoginRecord& record, const std::string& key) {
    std::uint32_t length = 0;
    // MakeLoginRequest also sets length, which the framing and the returned string rely on; a null
    // request gives "".
    PacketPtr request(MakeLoginRequest(record, key, length));
    if (!request) return {};
    CARACrypt framing;
    FramePacket(request.get(), length, true, framing);
    return std::string(reinterpret_cast<const char*>(request->Bytes()), length);
}

} // namespace testsupport
