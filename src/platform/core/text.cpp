/*
 * Walks Big5 byte strings one whole character at a time and converts them to and from UTF-8.
 * Searching, case mapping and truncation all step by Big5CharLength from the start of the text, so
 * a trail byte is not mistaken for a letter or a separator. Both conversions share one iconv loop,
 * Convert, which takes the replacement text and the rule for skipping bad input as parameters.
 * Each direction keeps its own descriptor for the life of the process.
 */
#include "platform/core/text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace platform {

// The index must lie on a character boundary, because a trail byte can itself look like a lead
// byte. A lead byte at the very end counts as 1, so a walk never steps past the text.
std::size_t Big5CharLength(std::string_view text, std::size_t i) {
    if (i + 1 < text.size() && IsBig5LeadByte(static_cast<unsigned char>(text[i])) &&
        IsBig5TrailByte(static_cast<unsigned char>(text[i + 1]))) {
        return 2;
    }
    return 1;
}

// Scans forward because a byte met from the end cannot be told to be a trail byte. In A4 5C the 5C
// belongs to the pair, so a search for a backslash passes over it.
std::size_t Big5FindLast(std::string_view text, char c) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += Big5CharLength(text, i)) {
        if (text[i] == c && Big5CharLength(text, i) == 1) found = i;
    }
    return found;
}

bool Big5EndsWith(std::string_view text, char c) {
    if (text.empty()) return false;
    std::size_t last = Big5FindLast(text, c);
    return last != std::string_view::npos && last == text.size() - 1;
}

namespace {

// Changes a copy in place, so the length stays the same; map is given single-byte characters only.
template <typename Map>
std::string MapAsciiLetters(std::string_view text, Map map) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        std::size_t n = Big5CharLength(out, i);
        if (n == 1) out[i] = map(out[i]);
        i += n;
    }
    return out;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string Big5ToLowerAscii(std::string_view text) {
    return MapAsciiLetters(text, LowerAscii);
}
std::string Big5ToUpperAscii(std::string_view text) {
    return MapAsciiLetters(text, UpperAscii);
}

bool Big5EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Big5ToLowerAscii(a) == Big5ToLowerAscii(b);
}

std::string_view Big5Truncate(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = Big5CharLength(text, i);
        // With maxBytes 3 and two double-byte characters, the first ends at 2 and the second would
        // end at 4, so 2 bytes are kept.
        if (i + n > maxBytes) break;
        i += n;
        end = i;
    }
    return text.substr(0, end);
}

namespace {

// iconv descriptors are not thread-safe; one pair for the process, used under a lock.
struct Converter {
    explicit Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    iconv_t cd;
    std::mutex lock;
};

// Length of the bad input at src that a replacement stands for.
using SkipRule = std::size_t (*)(const char* src, std::size_t left);

std::string Convert(Converter& conv, std::string_view in, const char* replacement, SkipRule skip) {
    // Without a usable descriptor the text comes back unconverted.
    if (conv.cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::lock_guard<std::mutex> guard(conv.lock);
    // Returns the descriptor to its initial state, since an earlier call may have left it
    // elsewhere.
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t rc = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // On E2BIG iconv has already moved src past what it converted, so the next round goes on
        // with an emptied buffer.
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace the offending bytes and go on.
        out += replacement;
        // The skip rules return at least 1, so the loop always ends; the minimum keeps a sequence
        // cut off by the end of the text within it.
        std::size_t n = std::min(srcLeft, skip(src, srcLeft));
        src += n;
        srcLeft -= n;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    // A null input makes iconv write out anything it still holds back.
    iconv(conv.cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return out;
}

// Taking both bytes turns a pair without a mapping into one replacement character instead of two.
std::size_t SkipBig5(const char* src, std::size_t left) {
    return (left >= 2 && IsBig5LeadByte(static_cast<unsigned char>(*src))) ? 2 : 1;
}

// The first byte gives the expected length, cut short at the first byte that is no continuation:
// for E4 B8 41 the result is 2, so the 41 is still converted.
std::size_t SkipUtf8(const char* src, std::size_t left) {
    unsigned char c = static_cast<unsigned char>(*src);
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Never swallow the start of the next character.
    for (std::size_t i = 1; i < n && i < left; ++i) {
        if ((static_cast<unsigned char>(src[i]) & 0xC0) != 0x80) return i;
    }
    return n;
}

} // namespace

std::string Big5ToUtf8(std::string_view big5) {
    static Converter conv("UTF-8", "CP950");
    return Convert(conv, big5, "\xEF\xBF\xBD", SkipBig5);
}

std::string Utf8ToBig5(std::string_view utf8) {
    static Converter conv("CP950", "UTF-8");
    return Convert(conv, utf8, "?", SkipUtf8);
}

} // namespace platform
