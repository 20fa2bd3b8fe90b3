#include "platform/core/profile.h"

#include "platform/core/files.h"
#include "platform/core/text.h"

#include <cerrno>
#include <mutex>

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blanks are single bytes below 0x40, so they can never be the trail byte of a character.
std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return TrimRight(text);
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

// One line: its text is [begin, end), its line break [end, next).
struct Line {
    std::size_t begin = 0, end = 0, next = 0;
};

// Lines end at CR LF, LF or a lone CR. One pass over the text whatever the breaks are, so a
// file of a single huge line costs no more than any other.
class LineScanner {
public:
    explicit LineScanner(std::string_view text) : text_(text) {}

    bool Next(Line& line) {
        if (pos_ >= text_.size()) return false;
        line.begin = pos_;
        std::size_t brk = text_.find_first_of("\r\n", pos_);
        if (brk == text_.npos) {
            line.end = line.next = text_.size();
        } else {
            line.end = brk;
            line.next = brk + 1;
            if (text_[brk] == '\r' && line.next < text_.size() && text_[line.next] == '\n') {
                ++line.next;
            }
        }
        pos_ = line.next;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

enum class LineKind { Blank, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed, quotes kept
};

ParsedLine ParseLine(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return {LineKind::Blank, {}, {}};
    if (text.front() == '[') {
        // The last single-byte ']' closes the name: a trail byte 0x5D inside a Big5 name
        // does not.
        std::size_t close = Big5FindLast(text, ']');
        if (close == text.npos) return {};
        return {LineKind::Section, Trim(text.substr(1, close - 1)), {}};
    }
    if (text.front() == ';') return {};
    std::size_t equals = text.find('=');
    if (equals == text.npos) return {};
    return {LineKind::Key, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Where a section and a key of it are in a file's text. The views point into that text.
struct Location {
    bool sectionFound = false;
    std::size_t sectionBegin = 0; // its header line
    std::size_t sectionEnd = 0;   // the next header line, or the end of the text
    Line lastLine;                // the section's last non-blank line (header included)
    bool keyFound = false;
    Line keyLine;
    std::string_view keyName, value;
};

// Scans up to the first matching key of the first matching section (or, without a key, to
// the end of that section).
Location Locate(std::string_view text, std::string_view section, const std::string_view* key) {
    Location at;
    at.sectionEnd = text.size();
    LineScanner scanner(text);
    Line line;
    bool inside = false;
    while (scanner.Next(line)) {
        ParsedLine parsed = ParseLine(text.substr(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Section) {
            if (inside) {
                at.sectionEnd = line.begin;
                return at;
            }
            if (Big5EqualsIgnoreCase(parsed.name, section)) {
                inside = at.sectionFound = true;
                at.sectionBegin = line.begin;
                at.lastLine = line;
            }
            continue;
        }
        if (!inside) continue;
        if (parsed.kind != LineKind::Blank) at.lastLine = line;
        if (parsed.kind == LineKind::Key && key && Big5EqualsIgnoreCase(parsed.name, *key)) {
            at.keyFound = true;
            at.keyLine = line;
            at.keyName = parsed.name;
            at.value = parsed.value;
            return at;
        }
    }
    return at;
}

// The profile functions of the platform serialise their writers; the error log writes from
// two threads.
std::mutex& WriteLock() {
    static std::mutex lock;
    return lock;
}

// Reads the file, lets `edit` change its text, and replaces the file when the text changed.
// A file that exists but cannot be read is never replaced.
template <typename Edit>
bool EditFile(const std::string& path, Edit edit) {
    std::lock_guard<std::mutex> guard(WriteLock());
    std::string text;
    if (!ReadWholeFile(path, text) && errno != ENOENT) return false;
    std::string edited = edit(text);
    if (edited == text) return true;
    return WriteFileAtomically(path, edited);
}

// Whether the file can hold the names and the value as one key line of that section.
bool CanHold(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    // Such a key would be read back as a comment, a section or another key, and every later
    // write would append it again.
    if (key.find('=') != key.npos) return false;
    if (!key.empty() && (key.front() == '[' || key.front() == ';')) return false;
    // A name ending in a lone lead byte would take the closing ']' as its trail byte.
    return Big5EndsWith(std::string(section) + "]", ']');
}

} // namespace

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             std::size_t bufferSize) {
    if (bufferSize == 0) return {};
    std::string text;
    std::string_view result = TrimRight(defaultValue);
    if (ReadWholeFile(path, text)) {
        key = Trim(key);
        Location at = Locate(text, Trim(section), &key);
        if (at.keyFound) result = Unquote(at.value);
    }
    return std::string(Big5Truncate(result, bufferSize - 1));
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (!CanHold(section, key, value)) return false;

    return EditFile(path, [&](const std::string& text) {
        Location at = Locate(text, section, &key);
        std::string edited = text;
        if (at.keyFound) {
            std::string line = std::string(at.keyName) + "=" + std::string(value);
            edited.replace(at.keyLine.begin, at.keyLine.end - at.keyLine.begin, line);
            return edited;
        }
        std::string line = std::string(key) + "=" + std::string(value) + "\r\n";
        if (at.sectionFound) {
            // The section's last line may be the file's last line, without a line break.
            if (at.lastLine.next == at.lastLine.end) line.insert(0, "\r\n");
            edited.insert(at.lastLine.next, line);
            return edited;
        }
        if (!edited.empty() && edited.back() != '\n' && edited.back() != '\r') edited += "\r\n";
        edited += "[" + std::string(section) + "]\r\n" + line;
        return edited;
    });
}

bool AppendProfileString(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (!CanHold(section, key, value)) return false;
    {
        std::lock_guard<std::mutex> guard(WriteLock());
        std::string text;
        if (ReadWholeFile(path, text) && !text.empty() && text.back() == '\n') {
            Location at = Locate(text, section, &key);
            if (at.sectionFound && !at.keyFound && at.sectionEnd == text.size()) {
                return AppendToFile(path, std::string(key) + "=" + std::string(value) + "\r\n");
            }
        }
    }
    return WriteProfileString(path, section, key, value);
}

bool DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    return EditFile(path, [&](const std::string& text) {
        Location at = Locate(text, section, &key);
        std::string edited = text;
        if (at.keyFound) edited.erase(at.keyLine.begin, at.keyLine.next - at.keyLine.begin);
        return edited;
    });
}

bool DeleteProfileSection(const std::string& path, std::string_view section) {
    section = Trim(section);
    return EditFile(path, [&](const std::string& text) {
        Location at = Locate(text, section, nullptr);
        std::string edited = text;
        if (at.sectionFound) edited.erase(at.sectionBegin, at.sectionEnd - at.sectionBegin);
        return edited;
    });
}

} // namespace platform
