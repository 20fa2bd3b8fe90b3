// Addresses that come with server text (a marquee segment's tail, a link list's item) are
// opened only when they are web addresses: http:// or https://, at most 2083 bytes, with no
// control characters or spaces. Anything else (a local path, file:, javascript:, an option
// for the opener) is never handed on.
#pragma once

#include <string>
#include <string_view>

bool IsWebAddress(std::string_view address);

// Opens the address in the user's browser when it is a web address; false when refused or
// when the opener failed. The opener is the desktop's (platform::OpenUrl) unless given.
using WebOpener = bool (*)(const std::string& address);
bool OpenWebAddress(std::string_view address, WebOpener opener = nullptr);
