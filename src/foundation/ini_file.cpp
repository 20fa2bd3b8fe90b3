/*
 * Converts between the text of ini entries and typed values. The typed readers fetch their text
 * through GetString and parse it with the local helpers; the typed writers build a text and hand
 * it to WriteString, so these two methods alone touch the platform's profile functions. An object
 * holds just a path and a ring limit, and the path has to be set before the calls mean anything.
 * The indexed methods build a numbered ring out of ordinary keys in one section.
 */
#include "foundation/ini_file.h"

#include "foundation/text_utils.h"
#include "platform/core/profile.h"

#include <charconv>
#include <climits>
#include <cstdio>

// Starts without a path, so SetFileName has to come before the first read.
CIniFile g_SkinIni;

namespace {

// Every read goes through a buffer of this size, so a value is at most 511 bytes.
constexpr std::size_t kBufferSize = 512;

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The standard text-to-integer rule: leading blanks, an optional sign, digits up to the first
// other character; no digits give 0. Out of range values stop at the int limits.
int TextToInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    // The sign is consumed by the i++ inside the comparison, so the digits start at the next
    // character.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps long digit strings from overflowing the long long. The bound is
        // INT_MAX + 1, not INT_MAX, because 2147483648 is still needed for the smallest negative
        // int.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    // The sign is applied before the limits: "-2147483648" is kept as it is, while "2147483648"
    // becomes 2147483647.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The standard text-to-floating-point rule, independent of the process's locale.
double TextToFloat(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // from_chars accepts a leading '-' but no '+', so the plus is stepped over here.
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    // On failure from_chars leaves value untouched, so a text without a number, or one out of
    // range, gives 0.
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    return value;
}

std::string FloatToText(double value) {
    char buffer[400]; // room for the largest double in fixed notation
    // Eight decimals are written whatever the value: 1.5 becomes "1.50000000". to_chars adds no
    // terminating zero, hence the string is built from the pointer range.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 8);
    return std::string(buffer, result.ptr);
}

// Sums as the platform's 32-bit arithmetic does, wrapping instead of overflowing.
int WrapAdd(int a, int b) {
    // Unsigned sums wrap by definition, where signed overflow would be undefined: 2147483647 + 1
    // gives -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The first two comma-separated numbers; a missing one counts 0.
void TakeTwo(std::string text, int& first, int& second) {
    // PopToken takes the front item off the text, so the two calls must stay separate statements
    // in this order. The text is a by-value copy and the caller's own string is not eaten.
    first = TextToInt(PopToken(text, ','));
    second = TextToInt(PopToken(text, ','));
}

std::string TwoToText(int first, int second) {
    return std::to_string(first) + "," + std::to_string(second);
}

} // namespace

std::string CIniFile::GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    return platform::GetProfileString(path_, section, key, defaultValue, kBufferSize);
}

int CIniFile::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    // The default travels as text and is parsed like a stored value. A key that is present but
    // holds no digits therefore gives 0, not the default.
    return TextToInt(GetString(section, key, std::to_string(defaultValue)));
}

double CIniFile::GetFloat(const std::string& section, const std::string& key,
                          double defaultValue) const {
    // The default makes the same trip through eight decimals as a stored value, so it comes back
    // rounded to that precision.
    return TextToFloat(GetString(section, key, FloatToText(defaultValue)));
}

CPoint CIniFile::GetPoint(const std::string& section, const std::string& key,
                          CPoint defaultValue) const {
    // Asking with "" as the default folds a missing key and an empty value into one case, which
    // the next test answers.
    std::string text = GetString(section, key, "");
    if (text.empty()) return defaultValue;
    CPoint point;
    // A text with one number is accepted: "12" gives the point 12,0.
    TakeTwo(text, point.x, point.y);
    return point;
}

CSize CIniFile::GetSize(const std::string& section, const std::string& key,
                        CSize defaultValue) const {
    std::string text = GetString(section, key, "");
    if (text.empty()) return defaultValue;
    CSize size;
    TakeTwo(text, size.cx, size.cy);
    return size;
}

CRect CIniFile::GetRect(const std::string& section, const std::string& key,
                        CRect defaultValue) const {
    std::string text = GetString(section, key, "");
    if (text.empty()) return defaultValue;
    // Four statements, not four constructor arguments, because C++ leaves the order in which
    // arguments are evaluated open and each call consumes the next item.
    int x = TextToInt(PopToken(text, ','));
    int y = TextToInt(PopToken(text, ','));
    int width = TextToInt(PopToken(text, ','));
    int height = TextToInt(PopToken(text, ','));
    // The file holds a size where CRect wants edges: "10,20,30,40" becomes left 10, top 20, right
    // 40, bottom 60.
    return CRect(x, y, WrapAdd(x, width), WrapAdd(y, height));
}

COLORREF CIniFile::GetColor(const std::string& section, const std::string& key,
                            COLORREF defaultValue) const {
    std::string text = GetString(section, key, "");
    if (text.empty()) return defaultValue;
    return HexToColor(text);
}

void CIniFile::GetIntArray(const std::string& section, const std::string& key,
                           std::vector<int>& array) const {
    array.clear();
    std::string text = GetString(section, key, "");
    // Lists are written with a comma after each item, so "7,8," gives 7, then 8, then an empty
    // item that ends the loop.
    for (std::string item = PopToken(text, ','); !item.empty(); item = PopToken(text, ',')) {
        array.push_back(TextToInt(item));
    }
}

void CIniFile::GetStringArray(const std::string& section, const std::string& key,
                              std::vector<std::string>& array) const {
    std::string text = GetString(section, key, "");
    if (text.empty()) {
        array.clear();
        return;
    }
    // No clear on this path: the items go behind whatever the caller's array already holds.
    for (std::string item = PopToken(text, ','); !item.empty(); item = PopToken(text, ',')) {
        array.push_back(item);
    }
}

bool CIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& text) {
    return platform::WriteProfileString(path_, section, key, text);
}

bool CIniFile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool CIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, FloatToText(value));
}

bool CIniFile::WritePoint(const std::string& section, const std::string& key, CPoint value) {
    return WriteString(section, key, TwoToText(value.x, value.y));
}

bool CIniFile::WriteSize(const std::string& section, const std::string& key, CSize value) {
    return WriteString(section, key, TwoToText(value.cx, value.cy));
}

bool CIniFile::WriteRect(const std::string& section, const std::string& key, const CRect& value) {
    // The reverse of GetRect: edges 10, 20, 40, 60 are stored as "10,20,30,40". WrapSub undoes
    // WrapAdd even where a sum has wrapped.
    return WriteString(
        section, key,
        TwoToText(value.left, value.top) + "," +
            TwoToText(WrapSub(value.right, value.left), WrapSub(value.bottom, value.top)));
}

bool CIniFile::WriteColor(const std::string& section, const std::string& key, COLORREF value) {
    // Room for six digits and the terminating zero. The padding in %02x matters, since GetColor
    // needs exactly six characters: red 1, green 2, blue 255 gives "0102ff".
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(value), GetGValue(value),
                  GetBValue(value));
    return WriteString(section, key, text);
}

bool CIniFile::WriteIntArray(const std::string& section, const std::string& key,
                             const std::vector<int>& array) {
    std::string text;
    for (int item : array)
        text += std::to_string(item) + ",";
    return WriteString(section, key, text);
}

bool CIniFile::WriteStringArray(const std::string& section, const std::string& key,
                                const std::vector<std::string>& array) {
    // An item has to be non-empty and free of commas to come back whole, as GetStringArray splits
    // at commas and stops at an empty item.
    std::string text;
    for (const std::string& item : array)
        text += item + ",";
    return WriteString(section, key, text);
}

std::uint32_t CIniFile::AddIndexed(const std::string& section, const std::string& text) {
    // A section without "Index" counts as 0, so its first entry gets number 1.
    std::uint32_t number = static_cast<std::uint32_t>(GetInt(section, "Index", 0)) + 1;
    // With the limit at 5000, the entry after 5000 would be 5001 and goes to 1 instead, replacing
    // the oldest text there. A stored number above a lowered limit restarts the same way.
    if (number > ringLimit_) number = 1;
    WriteInt(section, "Index", static_cast<int>(number));
    WriteString(section, std::to_string(number), text);
    // The number tells which key was chosen, not that the two writes succeeded.
    return number;
}

std::string CIniFile::GetIndexed(const std::string& section, std::uint32_t number) const {
    // Entries start at 1, which leaves 0 free to mean the latest. In a section never added to, the
    // lookup goes to key "0" and gives "" when that is missing.
    if (number == 0) number = GetIndex(section);
    return GetString(section, std::to_string(number), "");
}

std::uint32_t CIniFile::GetIndex(const std::string& section) const {
    return static_cast<std::uint32_t>(GetInt(section, "Index", 0));
}
