/*
 * Checks that an address is a web address and only then hands it to the given opener, or to the
 * desktop's.
 */
#include "skin/web_address.h"

#include "platform/core/system.h"
#include "platform/core/text.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxWebAddress = 2083;

bool HasPrefix(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() &&
           platform::Big5ToLowerAscii(text.substr(0, prefix.size())) == prefix;
}

} // namespace

bool IsWebAddress(std::string_view address) {
    if (address.size() > kMaxWebAddress) return false;
    if (!HasPrefix(address, "http://") && !HasPrefix(address, "https://")) return false;
    // Compared as unsigned, so bytes from 0x80 up are not taken for control characters.
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

bool OpenWebAddress(std::string_view address, WebOpener opener) {
    if (!IsWebAddress(address)) return false;
    return opener ? opener(std::string(address)) : platform::OpenUrl(std::string(address));
}
