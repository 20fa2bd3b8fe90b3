/*
 * Parses the text values of skin files and computes where controls and border drag areas lie in a
 * client of a given size. The functions keep no state. Parsed numbers are already held within int,
 * sums and differences are then made in 64 bits, and RectFrom brings each edge back into int range
 * on its own. Bad text yields zeros or the caller's default instead of an error.
 */
#include "skin/skin_values.h"

#include "foundation/text_utils.h"
#include "platform/ui/window_messages.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace {

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

CRect RectFrom(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    return CRect(ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom));
}

// Gives 0 to 15 for a digit of either case and -1 for any other character. The cast to unsigned
// char is needed because toupper is undefined for negative char values, such as Big5 bytes.
int HexDigit(char c) {
    static const char kDigits[] = "0123456789ABCDEF";
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 16; ++i) {
        if (kDigits[i] == upper) return i;
    }
    return -1;
}

} // namespace

int SkinTextToInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps a long run of digits from overflowing 64 bits. The cap is
        // one above INT_MAX so that "-2147483648" still reaches INT_MIN; without a sign, the final
        // clamp brings it down to 2147483647.
        if (value > std::int64_t(INT_MAX) + 1) value = std::int64_t(INT_MAX) + 1;
    }
    return ClampToInt(negative ? -value : value);
}

// "10,20,30,40" gives (10, 20, 40, 60). PopToken takes items off the front of its argument, hence
// the working copy.
CRect ParseSkinRect(const std::string& text) {
    if (text.empty()) return CRect();
    std::string rest = text;
    std::int64_t v[4];
    for (auto& item : v)
        item = SkinTextToInt(PopToken(rest, ','));
    return RectFrom(v[0], v[1], v[0] + v[2], v[1] + v[3]);
}

// "FF8000" gives the digits 15, 15, 8, 0, 0, 0 and so RGB(255, 128, 0).
COLORREF ParseSkinColor(const std::string& text, COLORREF defaultColour) {
    if (text.size() != 6) return defaultColour;
    int d[6];
    for (int i = 0; i < 6; ++i) {
        d[i] = HexDigit(text[static_cast<std::size_t>(i)]);
        if (d[i] < 0) return defaultColour;
    }
    return RGB(static_cast<std::uint8_t>(d[0] * 16 + d[1]),
               static_cast<std::uint8_t>(d[2] * 16 + d[3]),
               static_cast<std::uint8_t>(d[4] * 16 + d[5]));
}

// The meaning of x, y, w and h changes with the anchor. In anchor 5, w and h are the right and
// bottom margins: 10, 20, 30, 40 in a client of 400 by 300 gives width 400 - 30 - 10 = 360 and
// height 300 - 40 - 20 = 240, so (10, 20, 370, 260). In anchor 7 they are the right and bottom
// edges. Anchors 10 to 14 centre on at least one axis and add the offset there. Nothing keeps a
// width or height from coming out negative in a small client.
bool ComputeAnchorRect(int anchor, int xi, int yi, int wi, int hi, int cxi, int cyi, CRect& out) {
    const std::int64_t x = xi, y = yi, w = wi, h = hi, cx = cxi, cy = cyi;
    std::int64_t left = 0, top = 0, width = 0, height = 0;
    // One anchor a line reads as the table it is.
    // clang-format off
    switch (anchor) {
    case 1: left = x, top = y, width = w, height = h; break;
    case 2: left = cx - x, top = y, width = w, height = h; break;
    case 3: left = x, top = cy - y, width = w, height = h; break;
    case 4: left = cx - x, top = cy - y, width = w, height = h; break;
    case 5: left = x, top = y, width = cx - w - x, height = cy - h - y; break;
    case 6: left = x, top = y, width = cx - w - x, height = h - y; break;
    case 7: left = x, top = y, width = w - x, height = h - y; break;
    case 8: left = cx - x, top = y, width = w - x, height = h - y; break;
    case 9: left = x, top = cy - y, width = cx - w - x, height = y - h; break;
    case 10: left = (cx - w) / 2 + x, top = (cy - h) / 2 + y, width = w, height = h; break;
    case 11: left = x, top = (cy - h) / 2 + y, width = w, height = h; break;
    case 12: left = (cx - w) / 2 + x, top = y, width = w, height = h; break;
    case 13: left = cx - x - w, top = (cy - h) / 2 + y, width = w, height = h; break;
    case 14: left = (cx - w) / 2 + x, top = cy - y - h, width = w, height = h; break;
    default: return false;
    }
    // clang-format on
    out = RectFrom(left, top, left + width, top + height);
    return true;
}

CRect ComputeResizeHitRect(int skinType, int area, const CRect& read, int cxi, int cyi) {
    // An area whose key is missing parses to all zeros, which ends here as an area that cannot be
    // hit.
    if (read.right == 0 && read.bottom == 0) return CRect();
    const std::int64_t L = read.left, T = read.top, R = read.right, B = read.bottom;
    const std::int64_t cx = cxi, cy = cyi;
    // Areas 1 to 4 are the corners and 5 to 8 the top, left, right and bottom edges, which stretch
    // with the client. Area 5 read as (8, 0, 16, 4) in a client 400 wide gives (8, 0, 384, 4).
    if (skinType == kSkinEightPiece) {
        // One area a line, as the table it is.
        // clang-format off
        switch (area) {
        case 1: return RectFrom(L, T, L + R, T + B);
        case 2: return RectFrom(cx - L, T, cx - L + R, T + B);
        case 3: return RectFrom(L, cy - T, L + R, cy - T + B);
        case 4: return RectFrom(cx - L, cy - T, cx - L + R, cy - T + B);
        case 5: return RectFrom(L, T, cx - R, T + B);
        case 6: return RectFrom(L, T, L + R, cy - B);
        case 7: return RectFrom(cx - L, T, cx - L + R, cy - B);
        case 8: return RectFrom(L, cy - T, cx - R, cy - T + B);
        default: return CRect();
        }
        // clang-format on
    }
    if (skinType == kSkinVertical) {
        if (area == 1) return RectFrom(L, T, L + R, T + B);
        if (area == 2) return RectFrom(L, cy - T, L + R, cy - T + B);
        return CRect();
    }
    if (skinType == kSkinHorizontal) {
        if (area == 1) return RectFrom(L, T, L + R, T + B);
        if (area == 2) return RectFrom(cx - L, T, cx - L + R, T + B);
    }
    return CRect();
}

int ResizeAreaHitCode(int skinType, int area) {
    using namespace platform;
    // The order must match the area numbers of ComputeResizeHitRect: corners first, then edges.
    // Areas count from 1, hence the index area - 1 behind the range check.
    static const int kEightPiece[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT,
                                      HTTOP,     HTLEFT,     HTRIGHT,      HTBOTTOM};
    if (skinType == kSkinEightPiece && area >= 1 && area <= 8) return kEightPiece[area - 1];
    if (skinType == kSkinVertical && (area == 1 || area == 2)) return area == 1 ? HTTOP : HTBOTTOM;
    if (skinType == kSkinHorizontal && (area == 1 || area == 2))
        return area == 1 ? HTLEFT : HTRIGHT;
    return 0;
}
