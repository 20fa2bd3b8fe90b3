// The client's side of the login as the test server's tests speak it on raw sockets: the
// record a test client logs in with, the session key taken from the hello, and the enciphered
// login request on the wire.
#pragma once

#include "net/login_request.h"

#include <string>

namespace testsupport {

// A complete login record for `account`: a Linux client's version, edition, keyboard, code page
// and addresses, with one-letter stand-ins for its processor, display and memory.
LoginRecord TestLoginRecord(const std::string& account, const std::string& password);

// The session key of a hello body (user id, then the enciphered key); "" for a short body.
std::string SessionKeyFromHello(const std::string& helloBody);

// The login request as the client sends it: built from `record`, framed and enciphered.
std::string LoginRequestBytes(const LoginRecord& record, const std::string& key);

} // namespace testsupport
