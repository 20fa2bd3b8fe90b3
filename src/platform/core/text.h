// Big5 (code page 950) byte strings.
//
// Every text of the program is a Big5 byte string; UTF-8 is used only where text meets the
// screen or the keyboard. A Big5 double-byte character is a lead byte 0x81-0xFE followed by a
// trail byte 0x40-0x7E or 0xA1-0xFE, so a trail byte may look like '\\' or an ASCII letter:
// the helpers here step over whole characters wherever a rule must not split one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline bool IsBig5LeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}
inline bool IsBig5TrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
}

// Length in bytes of the character that starts at text[i]: 2 for a double-byte character
// whose trail byte is present and valid, else 1.
std::size_t Big5CharLength(std::string_view text, std::size_t i);

// Position of the last single-byte character equal to c, or npos; a trail byte equal to c
// is not a match.
std::size_t Big5FindLast(std::string_view text, char c);

// True when the last character of the text is the single byte c.
bool Big5EndsWith(std::string_view text, char c);

// ASCII letters lower-cased (or upper-cased); double-byte characters stay whole.
std::string Big5ToLowerAscii(std::string_view text);
std::string Big5ToUpperAscii(std::string_view text);

// Case-insensitive comparison of ASCII letters, double-byte characters compared exactly.
bool Big5EqualsIgnoreCase(std::string_view a, std::string_view b);

// The longest prefix of at most maxBytes bytes that does not split a double-byte character.
std::string_view Big5Truncate(std::string_view text, std::size_t maxBytes);

// Conversions at the display and input boundary. Bytes that cannot be converted become
// U+FFFD (to UTF-8) or '?' (to Big5); the conversion never fails.
std::string Big5ToUtf8(std::string_view big5);
std::string Utf8ToBig5(std::string_view utf8);

} // namespace platform
