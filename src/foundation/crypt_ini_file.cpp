/*
 * Keeps tagged values in memory and mirrors them to one enciphered file. Load deciphers the file,
 * cuts it at the first zero byte and parses it into elements_; typed getters read through
 * GetString, and typed writers go through WriteString, which ends in Save. Save marks the store as
 * changed and, while autoSave_ is on, has WriteNow rewrite the whole file. Stores that put their
 * write off wait in a process-wide list, which Load consults before it reads a path. A marker
 * element shows whether a file was deciphered with the right key.
 */
#include "foundation/crypt_ini_file.h"

#include "foundation/text_utils.h"
#include "platform/core/files.h"
#include "platform/core/text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unordered_map>

namespace {

const char kMarkerTag[] = "_crypt_:_header_";
const char kMarkerValue[] = "_Gorvin_";

constexpr std::size_t npos = std::string_view::npos;

// The next position of one character at or after a position, for queries whose positions
// never decrease: each stretch of the text is searched once.
class NextOf {
public:
    NextOf(std::string_view text, char c) : text_(text), c_(c) {}
    std::size_t operator()(std::size_t from) {
        // A cached position holds while it is not before `from`. A cached npos is final, since
        // later queries only start further on.
        if (!searched_ || (found_ != npos && found_ < from)) {
            found_ = text_.find(c_, from);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view text_;
    char c_;
    bool searched_ = false;
    std::size_t found_ = npos;
};

// Offsets into the parsed text: begin is the '<' of the opening tag, end is one past the '>' of
// the closing tag. "<a>x</a>" at the start of a text gives 0, 3, 4 and 8.
struct Span {
    std::size_t begin, valueBegin, valueEnd, end;
    std::string_view Tag(std::string_view text) const {
        return text.substr(begin + 1, valueBegin - begin - 2);
    }
};

// The elements of a text in order: from an opening tag "<tag>" (a tag holds no '<' or '>' and
// does not start with '/') to the first "</tag>" after it; the next element is looked for
// behind that. Bytes outside elements are skipped. Time is linear in the length of the text
// even for hostile texts (many opening tags without a closing one).
std::vector<Span> ParseElements(std::string_view text) {
    // The positions of one tag's closing tags, ascending. next only moves forward, which keeps the
    // whole parse linear.
    struct Closings {
        std::vector<std::size_t> at;
        std::size_t next = 0;
    };
    // The keys are views into text, so no tag is copied.
    std::unordered_map<std::string_view, Closings> closings;
    {
        NextOf nextGt(text, '>'), nextLt(text, '<');
        for (std::size_t i = text.find("</"); i != npos; i = text.find("</", i + 1)) {
            std::size_t gt = nextGt(i + 2);
            // With no '>' left, no later "</" can be completed either.
            if (gt == npos) break;
            // A '<' before the '>' means this "</" is no closing tag; the search goes on one
            // character later.
            if (nextLt(i + 1) < gt) continue;
            closings[text.substr(i + 2, gt - i - 2)].at.push_back(i);
        }
    }

    std::vector<Span> spans;
    NextOf nextGt(text, '>'), nextLt(text, '<');
    std::size_t pos = 0;
    for (std::size_t open = text.find('<'); open != npos; open = text.find('<', pos)) {
        // Only the '<' is passed at first, so when this tag turns out to have no closing tag,
        // elements behind it are still found. A complete element moves pos to its end instead.
        pos = open + 1;
        if (pos < text.size() && text[pos] == '/') continue;
        std::size_t gt = nextGt(pos);
        if (gt == npos) break;
        if (gt == pos || nextLt(pos) < gt) continue;
        auto found = closings.find(text.substr(pos, gt - pos));
        if (found == closings.end()) continue;
        Closings& closing = found->second;
        // Closings before this opening tag can be dropped for good, because every later opening
        // tag lies further on.
        while (closing.next < closing.at.size() && closing.at[closing.next] <= gt)
            ++closing.next;
        if (closing.next == closing.at.size()) continue;
        std::size_t close = closing.at[closing.next];
        // The closing tag is as long as the tag name plus the three characters "</" and ">".
        spans.push_back({open, gt + 1, close, close + (gt - pos) + 3});
        pos = spans.back().end;
    }
    return spans;
}

// Section and key end at a zero byte, as the texts of the file do.
std::string MakeTag(const std::string& section, const std::string& key) {
    // Reads and writes both build their tags here, so a section and key are always folded alike.
    // Load depends on "_crypt_" and "_header_" giving exactly kMarkerTag.
    return platform::Big5ToLowerAscii(std::string(section.c_str()) + ":" + key.c_str());
}

// A tag the parser would not read back as one is never written.
bool IsWritableTag(const std::string& tag) {
    return tag.find_first_of("<>") == std::string::npos && tag[0] != '/';
}

// A zero byte would end the text in the file, and the element's own closing tag would end the
// element early and let the rest pose as further elements.
std::string CutValue(const std::string& value, const std::string& tag) {
    std::string cut(value.c_str());
    // For the tag "x:y" the value "a</x:y>b" is stored as "a".
    std::size_t close = cut.find("</" + tag + ">");
    if (close != std::string::npos) cut.resize(close);
    return cut;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The standard text-to-integer rule (blanks, sign, digits; 0 when none), clamped to int.
int ParseInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The magnitude is gathered as a positive number, so the limit is 2147483648 with a minus sign
    // and 2147483647 without.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Clamping after each digit keeps value small enough that the next multiplication by 10
        // cannot overflow, however many digits follow.
        value = std::min(value * 10 + (text[i] - '0'), limit);
    }
    return static_cast<int>(negative ? -value : value);
}

// The standard text-to-floating-point rule, whatever the process locale.
double ParseDouble(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // from_chars takes a '-' but no '+'.
    if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-') ++i;
    const char* begin = text.data() + i;
    double value = 0;
    std::from_chars_result result = std::from_chars(begin, text.data() + text.size(), value);
    // from_chars leaves value untouched here and has one code for both directions: "1e-999" gives
    // 0, "1e999" HUGE_VAL and "-1e999" -HUGE_VAL.
    if (result.ec == std::errc::result_out_of_range) {
        std::string_view number(begin, static_cast<std::size_t>(result.ptr - begin));
        std::size_t exponent = number.find_first_of("eE");
        if (exponent != npos && exponent + 1 < number.size() && number[exponent + 1] == '-') {
            return 0.0;
        }
        return *begin == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return result.ec == std::errc() ? value : 0.0;
}

// "%.8f" whatever the process locale.
std::string FormatFixed8(double value) {
    // The largest double has 309 digits before the point; with a sign, the point and 8 decimals
    // that makes 319 characters.
    char buffer[400];
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 8);
    return std::string(buffer, result.ptr);
}

// Sums that wrap instead of overflowing, for rectangles read from a file.
int WrapAdd(int a, int b) {
    // Unsigned sums wrap by definition, so INT_MAX and 1 give INT_MIN.
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

// The stores of this process whose changes wait for their file, so that reading a file first
// writes what waits for it. Main thread only, as the stores are.
std::vector<CCryptIniFile*>& StoresWaitingToSave() {
    static std::vector<CCryptIniFile*> stores;
    return stores;
}

// Must run before a store goes away, as the list holds plain pointers. A store that is not in the
// list changes nothing.
void ForgetWaitingStore(const CCryptIniFile* store) {
    std::vector<CCryptIniFile*>& stores = StoresWaitingToSave();
    stores.erase(std::remove(stores.begin(), stores.end(), store), stores.end());
}

} // namespace

CCryptIniFile g_ConfigStore;
CCryptIniFile g_UserStore;

CCryptIniFile::~CCryptIniFile() {
    // With autoSave_ off this writes nothing, and the changes end with the object.
    SaveChanges();
    ForgetWaitingStore(this);
}

// Gives 2 when the file was missing and has been created, 1 when it was read and its marker
// matched, and 0 otherwise. After a failed open or read the store is empty and WriteNow refuses
// until another Load; after a marker mismatch it holds the marker alone.
int CCryptIniFile::Load(const std::string& key, const std::string& path) {
    // A copy, because a successful SaveChanges takes its store out of the list while this loop
    // runs.
    const std::vector<CCryptIniFile*> waiting = StoresWaitingToSave();
    for (CCryptIniFile* store : waiting)
        if (store == this || store->path_ == path) store->SaveChanges();
    ForgetWaitingStore(this);
    unsaved_ = false;
    elements_.clear();
    key_ = key;
    path_ = path;
    saveBlocked_ = false;

    std::error_code error;
    std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found) {
        elements_.push_back({kMarkerTag, kMarkerValue});
        // When the file cannot be made the store keeps the marker, so a later successful save
        // still writes a file that reads back.
        return WriteNow() ? 2 : 0;
    }

    // Opening for reading and writing checks that the store can be kept up to date; any
    // failure from here on leaves the file as it is for good.
    saveBlocked_ = true;
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return 0;
    std::string bytes;
    bool whole = false;
    // A failed seek gives -1, which leaves whole false. An empty file counts as read whole and
    // then fails the marker test.
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(size));
        whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!whole) return 0;
    saveBlocked_ = false;

    cipher_.Transform(key, bytes.data(), bytes.size());
    // The zero that WriteNow appends passes the cipher unchanged and ends the text here. When
    // there is none, find gives npos and the size stays.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    SetText(bytes);
    // A wrong key turns the text into bytes without this element, so the comparison also tests the
    // key.
    if (GetString("_crypt_", "_header_", "") == kMarkerValue) return 1;
    elements_.assign(1, {kMarkerTag, kMarkerValue});
    return 0;
}

int CCryptIniFile::Save() {
    // Set before anything can return, so a change held back by autoSave_ or by a failed write is
    // still known to SaveChanges. With autoSave_ off the result is 1 although nothing was written.
    unsaved_ = true;
    if (!autoSave_) return 1;
    return WriteNow() ? 1 : 0;
}

int CCryptIniFile::SaveChanges() {
    if (!unsaved_ || !autoSave_) return 1;
    return WriteNow() ? 1 : 0;
}

bool CCryptIniFile::WriteNow() {
    // saveBlocked_ protects a file that could not be read: writing now would replace its contents
    // with an almost empty store.
    if (saveBlocked_ || path_.empty()) return false;
    std::string bytes = GetText();
    // The terminator is added before the cipher runs, as Load looks for it after deciphering.
    bytes += '\0';
    cipher_.Transform(key_, bytes.data(), bytes.size());
    // On failure unsaved_ stays set and the store stays in the waiting list, so a later save tries
    // again.
    if (!platform::WriteFileAtomically(path_, bytes)) return false;
    unsaved_ = false;
    ForgetWaitingStore(this);
    return true;
}

void CCryptIniFile::SetAutoSave(bool on) {
    autoSave_ = on;
    // Save marks the store as changed itself, so switching on always attempts a write, even when
    // nothing was altered.
    if (on) Save();
}

// Switches saving on without writing now. The pending changes reach the file with the next write
// to this store, a SaveChanges, a Load of the same path or the destructor.
void CCryptIniFile::ResumeAutoSaveLater() {
    autoSave_ = true;
    if (!unsaved_) return;
    std::vector<CCryptIniFile*>& stores = StoresWaitingToSave();
    // The search keeps a store from being listed twice.
    if (std::find(stores.begin(), stores.end(), this) == stores.end()) stores.push_back(this);
}

std::string CCryptIniFile::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
    const Element* element = Find(MakeTag(section, key));
    // An element with an empty value reads as the default, although KeyExists reports it as
    // present.
    return element && !element->value.empty() ? element->value : defaultValue;
}

int CCryptIniFile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value) {
    if (path_.empty()) return 0;
    std::string tag = MakeTag(section, key);
    if (!IsWritableTag(tag)) return 0;
    // Removing first keeps one element per tag. The new one goes to the end, so a rewritten key
    // changes its place in the file.
    Remove(tag);
    elements_.push_back({tag, CutValue(value, tag)});
    return Save();
}

int CCryptIniFile::GetInt(const std::string& section, const std::string& key,
                          int defaultValue) const {
    std::string value = GetString(section, key, "");
    // The default stands only for a missing or empty value; a text such as "abc" gives 0.
    return value.empty() ? defaultValue : ParseInt(value);
}

int CCryptIniFile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

double CCryptIniFile::GetFloat(const std::string& section, const std::string& key,
                               double defaultValue) const {
    std::string value = GetString(section, key, "");
    return value.empty() ? defaultValue : ParseDouble(value);
}

int CCryptIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, FormatFixed8(value));
}

CPoint CCryptIniFile::GetPoint(const std::string& section, const std::string& key,
                               CPoint defaultValue) const {
    std::string value = GetString(section, key, "");
    if (value.empty()) return defaultValue;
    // PopToken takes its token out of value, so x must be read before y.
    int x = ParseInt(PopToken(value, ','));
    int y = ParseInt(PopToken(value, ','));
    return {x, y};
}

int CCryptIniFile::WritePoint(const std::string& section, const std::string& key, CPoint value) {
    return WriteString(section, key, std::to_string(value.x) + "," + std::to_string(value.y));
}

CRect CCryptIniFile::GetRect(const std::string& section, const std::string& key,
                             CRect defaultValue) const {
    std::string value = GetString(section, key, "");
    if (value.empty()) return defaultValue;
    int x = ParseInt(PopToken(value, ','));
    int y = ParseInt(PopToken(value, ','));
    int width = ParseInt(PopToken(value, ','));
    int height = ParseInt(PopToken(value, ','));
    // The text holds a width and height, the rectangle its edges: "10,20,30,40" gives left 10, top
    // 20, right 40 and bottom 60.
    return {x, y, WrapAdd(x, width), WrapAdd(y, height)};
}

int CCryptIniFile::WriteRect(const std::string& section, const std::string& key,
                             const CRect& value) {
    int width = WrapAdd(value.right, -value.left);
    int height = WrapAdd(value.bottom, -value.top);
    return WriteString(section, key,
                       std::to_string(value.left) + "," + std::to_string(value.top) + "," +
                           std::to_string(width) + "," + std::to_string(height));
}

COLORREF CCryptIniFile::GetColor(const std::string& section, const std::string& key,
                                 COLORREF defaultValue) const {
    std::string value = GetString(section, key, "");
    return value.empty() ? defaultValue : HexToColor(value);
}

int CCryptIniFile::WriteColor(const std::string& section, const std::string& key, COLORREF value) {
    // Six hex digits and the terminator take seven bytes. Red 255, green 128 and blue 0 are stored
    // as "ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(value), GetGValue(value),
                  GetBValue(value));
    return WriteString(section, key, text);
}

void CCryptIniFile::GetIntArray(const std::string& section, const std::string& key,
                                std::vector<int>& items) const {
    items.clear();
    std::string value = GetString(section, key, "");
    while (!value.empty()) {
        std::string item = PopToken(value, ',');
        // An empty item ends the list, whatever follows it.
        if (item.empty()) break;
        items.push_back(ParseInt(item));
    }
}

int CCryptIniFile::WriteIntArray(const std::string& section, const std::string& key,
                                 const std::vector<int>& items) {
    // Each item is followed by a comma, the last one too: 1 and 2 become "1,2,". An empty vector
    // gives an empty value, which reads back as an empty list.
    std::string value;
    for (int item : items)
        value += std::to_string(item) + ",";
    return WriteString(section, key, value);
}

void CCryptIniFile::GetStringArray(const std::string& section, const std::string& key,
                                   std::vector<std::string>& items) const {
    std::string value = GetString(section, key, "");
    if (value.empty()) items.clear();
    while (!value.empty()) {
        std::string item = PopToken(value, ',');
        if (item.empty()) break;
        items.push_back(item);
    }
}

int CCryptIniFile::WriteStringArray(const std::string& section, const std::string& key,
                                    const std::vector<std::string>& items) {
    // Items must be neither empty nor contain a comma: the comma is the separator, and
    // GetStringArray stops at an empty item.
    std::string value;
    for (const std::string& item : items)
        value += item + ",";
    return WriteString(section, key, value);
}

int CCryptIniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (path_.empty()) return 0;
    // A tag that is not there is no error; the store is saved all the same.
    Remove(MakeTag(section, key));
    return Save();
}

void CCryptIniFile::VisitElements(
    const std::function<void(const std::string& tag, const std::string& value)>& visit) const {
    // visit must not write to or delete from this store, as that would change elements_ under the
    // loop.
    for (const Element& element : elements_)
        visit(element.tag, element.value);
}

std::string CCryptIniFile::TagOf(const std::string& section, const std::string& key) {
    return MakeTag(section, key);
}

// Swaps all keys of a section with a single save, where a WriteString per key would rewrite the
// file each time. Items whose tag cannot be written are left out without notice.
int CCryptIniFile::ReplaceSection(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& items) {
    if (path_.empty()) return 0;
    const std::string prefix = MakeTag(section, "");
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [&prefix](const Element& e) {
                                       // The prefix ends in ':', and a further ':' marks a longer
                                       // section name: replacing "a" removes "a:b" but leaves
                                       // "a:b:c".
                                       return e.tag.compare(0, prefix.size(), prefix) == 0 &&
                                              e.tag.find(':', prefix.size()) == std::string::npos;
                                   }),
                    elements_.end());
    // Items are appended without a Remove, so their keys should differ; of two equal tags Find
    // sees the first.
    for (const auto& [key, value] : items) {
        std::string tag = MakeTag(section, key);
        if (IsWritableTag(tag)) elements_.push_back({tag, CutValue(value, tag)});
    }
    return Save();
}

bool CCryptIniFile::KeyExists(const std::string& section, const std::string& key) const {
    return Find(MakeTag(section, key)) != nullptr;
}

int CCryptIniFile::AddIndexed(const std::string& section, const std::string& text) {
    // Compared unsigned: a negative "Index" or limit never gives a negative number.
    unsigned next = static_cast<unsigned>(GetInt(section, "Index", 0)) + 1u;
    // Numbers run from 1 to ringLimit_ and start over: with a limit of 3 and "Index" at 3, the
    // next text replaces entry 1.
    if (next > static_cast<unsigned>(ringLimit_)) next = 1;
    int number = static_cast<int>(next);
    WriteInt(section, "Index", number);
    WriteString(section, std::to_string(number), text);
    return number;
}

std::string CCryptIniFile::GetIndexed(const std::string& section, int number) const {
    // Number 0 asks for the entry written last.
    if (number == 0) number = GetIndex(section);
    return GetString(section, std::to_string(number), "");
}

int CCryptIniFile::GetIndex(const std::string& section) const {
    return GetInt(section, "Index", 0);
}

std::string CCryptIniFile::GetText(const std::string& lineBreak) const {
    std::string text;
    for (const Element& element : elements_) {
        // The break goes between elements only, where ParseElements skips it when the text is read
        // again.
        if (!text.empty()) text += lineBreak;
        text += "<" + element.tag + ">" + element.value + "</" + element.tag + ">";
    }
    return text;
}

bool CCryptIniFile::ExportText(const std::string& path, bool lineBreaks) const {
    return platform::WriteFileAtomically(path, GetText(lineBreaks ? "\r\n" : ""));
}

// Drops elements with empty values and returns by how many bytes the plain text shrank. GetString
// gives the default for them either way, but KeyExists no longer finds them.
int CCryptIniFile::Compact() {
    std::size_t before = GetText().size();
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const Element& e) { return e.value.empty(); }),
                    elements_.end());
    std::size_t removed = before - GetText().size();
    Save();
    return static_cast<int>(removed);
}

// Works on a text handed in, not on elements_, and compares the tag exactly, without the folding
// of MakeTag. The value comes from the first match; with cut every match is removed.
std::string CCryptIniFile::FindElement(std::string& text, const std::string& tag, bool cut) {
    std::vector<Span> spans = ParseElements(text);
    std::string value;
    bool found = false;
    std::string kept;
    std::size_t copied = 0;
    for (const Span& span : spans) {
        if (span.Tag(text) != tag) continue;
        if (!found) value = text.substr(span.valueBegin, span.valueEnd - span.valueBegin);
        found = true;
        if (!cut) break;
        // Keeps the stretch between the previous match and this one. The spans are offsets into
        // text, so text must stay as it is until the swap below.
        kept.append(text, copied, span.begin - copied);
        copied = span.end;
    }
    if (cut && found) {
        kept.append(text, copied, std::string::npos);
        text.swap(kept);
    }
    return value;
}

void CCryptIniFile::SetText(const std::string& text) {
    // Only the elements are kept: bytes between them (damage) could otherwise join with
    // elements written later into different elements at the next load.
    elements_.clear();
    for (const Span& span : ParseElements(text)) {
        elements_.push_back({std::string(span.Tag(text)),
                             text.substr(span.valueBegin, span.valueEnd - span.valueBegin)});
    }
}

const CCryptIniFile::Element* CCryptIniFile::Find(const std::string& tag) const {
    for (const Element& element : elements_) {
        // The first of several equal tags wins. The pointer lasts only until elements_ next
        // changes.
        if (element.tag == tag) return &element;
    }
    return nullptr;
}

void CCryptIniFile::Remove(const std::string& tag) {
    // A loaded text may hold a tag twice; all its elements go, so an older value cannot reappear
    // behind the removed one.
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [&tag](const Element& e) { return e.tag == tag; }),
                    elements_.end());
}
