/*
 * Checks an account or password byte by byte as Big5 text, refusing it when it is empty, too long
 * or holds a refused character.
 */
#include "lobby/login_text.h"
#include "texts/texts.h"

#include <cstring>

namespace {

bool IsTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
}

} // namespace

bool IsValidLoginText(std::string_view text) {
    if (text.empty()) return false;
    // The full-width blank, found anywhere in the bytes as the check always did.
    if (text.find(texts::kIdeographicSpace) != std::string_view::npos) return false;
    static const char kRefused[] = "&%()<>/\\'\" ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte with a valid trail byte is skipped whole: in A5 5C the 5C is half a
        // character, not a backslash. A high byte without one falls through to the check below.
        if (c > 0x80 && i + 1 < text.size() &&
            IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
            continue;
        }
        if (std::memchr(kRefused, c, sizeof kRefused - 1)) return false;
    }
    return true;
}

bool IsAcceptedLoginText(std::string_view text) {
    return text.size() <= kMaxLoginTextBytes && IsValidLoginText(text);
}
