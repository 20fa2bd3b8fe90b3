#include "foundation/text_utils.h"

#include "platform/core/text.h"
#include "texts/texts.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

std::string PopToken(std::string& source, char separator) {
    std::size_t at = source.find(separator);
    if (at == std::string::npos) {
        std::string token;
        token.swap(source);
        return token;
    }
    std::string token = source.substr(0, at);
    source.erase(0, at + 1);
    return token;
}

std::string PopTokenString(std::string& source, const std::string& separator) {
    // An empty separator would match at 0 forever and never shorten the source: callers
    // looping until the source is empty would never end.
    std::size_t at = separator.empty() ? std::string::npos : source.find(separator);
    if (at == std::string::npos) {
        std::string token;
        token.swap(source);
        return token;
    }
    std::string token = source.substr(0, at);
    source.erase(0, at + separator.size());
    return token;
}

std::string GetTagText(std::string& text, const std::string& tag, bool remove) {
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    std::size_t begin = text.find(open);
    if (begin == std::string::npos) return "";
    // The closing tag is looked for after the opening one, so a stray closing tag earlier in
    // the text cannot give an inverted range.
    std::size_t contentBegin = begin + open.size();
    std::size_t end = text.find(close, contentBegin);
    if (end == std::string::npos) return "";
    std::string content = text.substr(contentBegin, end - contentBegin);
    if (remove) text.erase(begin, end + close.size() - begin);
    return content;
}

std::string FormatByteSize(std::uint32_t bytes) {
    if (bytes == 0) return "0 B";
    if (bytes == 0xFFFFFFFFu) return texts::kInfiniteBytes;
    char buffer[32];
    if (bytes < 1024) {
        std::snprintf(buffer, sizeof buffer, "%u B", static_cast<unsigned>(bytes));
        return buffer;
    }
    double unit = 1073741824.0;
    const char* name = "GB";
    if (bytes <= 0xFFFFFu) {
        unit = 1024.0;
        name = "KB";
    } else if (bytes <= 0x3FFFFFFFu) {
        unit = 1048576.0;
        name = "MB";
    }
    // The quotient is formatted as a whole so that a fraction rounding up to 1.00 carries into
    // the integer part (2047 bytes are "2.00 KB", not "1.00 KB"). The division by a power of
    // two is exact, so the rounding is that of the exact value.
    std::snprintf(buffer, sizeof buffer, "%.2f %s", bytes / unit, name);
    return buffer;
}

TimeSpan SecondsToTimeSpan(std::uint32_t seconds) {
    TimeSpan span;
    span.days = seconds / 86400;
    span.hours = (seconds % 86400) / 3600;
    span.minutes = (seconds % 3600) / 60;
    span.seconds = seconds % 60;
    return span;
}

namespace {

int HexDigitValue(char c) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        if (digits[i] == c) return i;
    }
    return -1;
}

bool StartsWithIgnoreCase(const std::string& text, const char* prefix, std::size_t length) {
    return text.size() >= length &&
           platform::Big5EqualsIgnoreCase(std::string_view(text).substr(0, length),
                                          std::string_view(prefix, length));
}

} // namespace

COLORREF HexToColor(const std::string& text) {
    if (text.size() != 6) return 0;
    std::string upper = platform::Big5ToUpperAscii(text);
    // A non-hexadecimal character counts as -1 and the pair is kept to 8 bits: stored skins
    // were written against exactly this reading, so it is kept.
    COLORREF channels[3];
    for (int i = 0; i < 3; ++i) {
        int value = 16 * HexDigitValue(upper[2 * i]) + HexDigitValue(upper[2 * i + 1]);
        channels[i] = static_cast<COLORREF>(value) & 0xFF;
    }
    return channels[0] | (channels[1] << 8) | (channels[2] << 16);
}

void MakeHttpUrl(std::string& link) {
    // Anything that is not already an http or https link gets the prefix, so a link taken from
    // the server can never name another scheme (file:, javascript:) for the browser.
    if (link.size() > 8 && StartsWithIgnoreCase(link, "https://", 8)) return;
    if (link.size() >= 8 && StartsWithIgnoreCase(link, "http://", 7)) return;
    link.insert(0, "http://");
}

namespace {

struct WideToAscii {
    const char* big5; // two bytes
    char ascii;
};

// Full-width digits, the two sets of Chinese numerals, then the full-width letters.
const WideToAscii kWideChars[] = {
    // "０１２３４５６７８９"
    {"\xA2\xAF", '0'},
    {"\xA2\xB0", '1'},
    {"\xA2\xB1", '2'},
    {"\xA2\xB2", '3'},
    {"\xA2\xB3", '4'},
    {"\xA2\xB4", '5'},
    {"\xA2\xB5", '6'},
    {"\xA2\xB6", '7'},
    {"\xA2\xB7", '8'},
    {"\xA2\xB8", '9'},
    // "零一二三四五六七八九"
    {"\xB9\x73", '0'},
    {"\xA4\x40", '1'},
    {"\xA4\x47", '2'},
    {"\xA4\x54", '3'},
    {"\xA5\x7C", '4'},
    {"\xA4\xAD", '5'},
    {"\xA4\xBB", '6'},
    {"\xA4\x43", '7'},
    {"\xA4\x4B", '8'},
    {"\xA4\x45", '9'},
    // "壹貳參肆伍陸柒捌玖" ("零" is above)
    {"\xB3\xFC", '1'},
    {"\xB6\x4C", '2'},
    {"\xB0\xD1", '3'},
    {"\xB8\x76", '4'},
    {"\xA5\xEE", '5'},
    {"\xB3\xB0", '6'},
    {"\xAC\x6D", '7'},
    {"\xAE\xC3", '8'},
    {"\xA8\x68", '9'},
};

// The ASCII letter for a full-width letter, or 0. Upper and lower case both give lower case.
char FullWidthLetter(unsigned char lead, unsigned char trail) {
    // "Ａ".."Ｚ" are A2CF..A2E8; "ａ".."ｖ" are A2E9..A2FE and "ｗ".."ｚ" A340..A343.
    if (lead == 0xA2 && trail >= 0xCF && trail <= 0xE8)
        return static_cast<char>('a' + trail - 0xCF);
    if (lead == 0xA2 && trail >= 0xE9 && trail <= 0xFE)
        return static_cast<char>('a' + trail - 0xE9);
    if (lead == 0xA3 && trail >= 0x40 && trail <= 0x43)
        return static_cast<char>('w' + trail - 0x40);
    return 0;
}

} // namespace

std::string FullWidthToAscii(const std::string& text) {
    // Characters are matched whole: a byte-wise search could match a trail byte and the next
    // character's lead byte.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = platform::Big5CharLength(text, i);
        if (length == 1) {
            out += text[i++];
            continue;
        }
        char ascii = FullWidthLetter(static_cast<unsigned char>(text[i]),
                                     static_cast<unsigned char>(text[i + 1]));
        for (const WideToAscii& entry : kWideChars) {
            if (ascii == 0 && text.compare(i, 2, entry.big5, 2) == 0) ascii = entry.ascii;
        }
        if (ascii != 0) {
            out += ascii;
        } else {
            out.append(text, i, 2);
        }
        i += 2;
    }
    return out;
}

namespace {

// N of the key: the sum of the four random values hidden in digits 0, 2, 4 and 6; -1 for a
// key that is not 8 decimal digits.
int ScrambleLength(const std::string& key) {
    if (key.size() != 8) return -1;
    for (char c : key) {
        if (c < '0' || c > '9') return -1;
    }
    return (key[0] - '0' - 1) + (key[2] - '0' - 1) + (key[4] - '0' - 1) + (key[6] - '0' - 2);
}

} // namespace

std::string ScrambleText(const std::string& text, std::string& key) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> oneToEight(1, 8), zeroToSeven(0, 7), digit(0, 9);
    int r1 = oneToEight(random), r2 = oneToEight(random), r3 = oneToEight(random);
    int r4 = zeroToSeven(random);
    const int values[8] = {r1 + 1, digit(random), r2 + 1, digit(random),
                           r3 + 1, digit(random), r4 + 2, digit(random)};
    key.clear();
    for (int value : values)
        key += static_cast<char>('0' + value);

    const int limit = r1 + r2 + r3 + r4 + 1;
    std::string out;
    int counter = 1;
    for (char c : text) {
        char group[16];
        std::snprintf(group, sizeof group, "%03d", static_cast<signed char>(c) - counter);
        out += group;
        counter = counter == limit ? 1 : counter + 1;
    }
    return out;
}

std::string UnscrambleText(const std::string& digits, const std::string& key) {
    int n = ScrambleLength(key);
    if (n < 0) return "";
    const int limit = n + 1;
    std::string out;
    int counter = 1;
    for (std::size_t i = 0; i + 3 <= digits.size(); i += 3) {
        int value = std::atoi(digits.substr(i, 3).c_str());
        out += static_cast<char>((value + counter) & 0xFF);
        counter = counter == limit ? 1 : counter + 1;
    }
    return out;
}
