// Text and number helpers shared by the whole program. Texts are Big5 byte strings.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <string>

// The text before the first separator; the source loses that text and the separator. Without
// a separator (or with an empty separator text): the whole source, which becomes empty.
std::string PopToken(std::string& source, char separator);
std::string PopTokenString(std::string& source, const std::string& separator);

// The text between the first "<tag>" and the first "</tag>" after it, "" when either is
// missing. With remove set, the whole element is cut from the text.
std::string GetTagText(std::string& text, const std::string& tag, bool remove);

// "0 B", "1023 B", "1.50 KB", "1.00 MB", "1.00 GB", "∞ Bytes" (in Big5). KB up to 0xFFFFF,
// MB up to 0x3FFFFFFF, then GB; two decimals, rounded with carry (2047 is "2.00 KB").
std::string FormatByteSize(std::uint32_t bytes);

struct TimeSpan {
    std::uint32_t days = 0, hours = 0, minutes = 0, seconds = 0;
};
TimeSpan SecondsToTimeSpan(std::uint32_t seconds);

// Six hexadecimal digits, red first; 0 when the text is not exactly six characters. A
// character that is no hexadecimal digit counts as -1 ("GG0000" gives red 0xEF).
COLORREF HexToColor(const std::string& text);

// Prefixes "http://" unless the link is longer than 8 characters and starts with "https://",
// or is at least 8 characters long and starts with "http://" (both ignoring case).
void MakeHttpUrl(std::string& link);

// Full-width digits, the Chinese numerals 零..九 and 零壹..玖, and full-width letters (as
// lower case) made ASCII; other characters stay.
std::string FullWidthToAscii(const std::string& text);

// Digit-group scrambling: each byte becomes "%03d" of its signed value minus a counter that
// runs 1..N+1, N hidden in the random 8-digit key. Round-trips texts of bytes below 0x80.
// UnscrambleText gives "" for a key that is not 8 decimal digits.
std::string ScrambleText(const std::string& text, std::string& key);
std::string UnscrambleText(const std::string& digits, const std::string& key);
