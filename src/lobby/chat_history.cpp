#include "lobby/chat_history.h"

#include "foundation/crypt_ini_file.h"
#include "platform/core/text.h"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace {

constexpr char kSeparator = '\x01';
constexpr char kCountKey[] = "Count";

} // namespace

std::string CChatHistory::SectionOf(const std::string& partner) {
    return "$" + platform::Big5ToLowerAscii(partner);
}

std::string CChatHistory::FormatTime(std::int64_t time) {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::string();
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string CChatHistory::FormatLine(const ChatLine& line) {
    return line.time + kSeparator + line.sender + kSeparator + line.receiver + kSeparator +
           line.message;
}

ChatLine CChatHistory::ParseLine(const std::string& text) {
    ChatLine line;
    std::string* fields[] = {&line.time, &line.sender, &line.receiver};
    std::size_t start = 0;
    for (std::string* field : fields) {
        const std::size_t cut = text.find(kSeparator, start);
        if (cut == std::string::npos) {
            *field = text.substr(start);
            return line;
        }
        *field = text.substr(start, cut - start);
        start = cut + 1;
    }
    line.message = text.substr(start);
    return line;
}

int CChatHistory::Count(const std::string& partner) const {
    const int count = store_.GetInt(SectionOf(partner), kCountKey, 0);
    return std::clamp(count, 0, kMaxReadLines);
}

std::vector<ChatLine> CChatHistory::Read(const std::string& partner) const {
    const std::string section = SectionOf(partner);
    const int count = Count(partner);
    std::vector<ChatLine> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        lines.push_back(ParseLine(store_.GetString(section, std::to_string(i), "")));
    return lines;
}

void CChatHistory::BeginBatch() {
    store_.SetAutoSave(false);
}

void CChatHistory::EndBatch() {
    store_.SetAutoSave(true);
}

int CChatHistory::AppendInBatch(const std::string& partner, const std::vector<ChatLine>& lines) {
    const std::string section = SectionOf(partner);
    int count = Count(partner);
    for (const ChatLine& line : lines) {
        ++count;
        store_.WriteString(section, std::to_string(count), FormatLine(line));
        store_.WriteInt(section, kCountKey, count);
        if (count > kMaxLines) {
            Trim(section, count);
            count = kKeepLines;
        }
    }
    return count;
}

int CChatHistory::Append(const std::string& partner, const std::vector<ChatLine>& lines) {
    BeginBatch();
    const int count = AppendInBatch(partner, lines);
    EndBatch();
    return count;
}

// Keeps the newest kKeepLines lines, renumbered from 1.
void CChatHistory::Trim(const std::string& section, int count) {
    const int first = count - kKeepLines + 1;
    for (int i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        if (i >= first)
            store_.WriteString(section, std::to_string(i - first + 1),
                               store_.GetString(section, key, ""));
        if (i > kKeepLines) store_.DeleteKey(section, key);
    }
    store_.WriteInt(section, kCountKey, kKeepLines);
}

void CChatHistory::Clear(const std::string& partner) {
    const std::string section = SectionOf(partner);
    const int count = Count(partner);
    BeginBatch();
    for (int i = 1; i <= count; ++i)
        store_.DeleteKey(section, std::to_string(i));
    store_.WriteInt(section, kCountKey, 0);
    EndBatch();
}

std::string EscapeHtmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A double-byte character is copied whole: its trail byte may look like markup.
        const std::size_t length = platform::Big5CharLength(text, i);
        if (length == 2) {
            out.append(text, i, 2);
            ++i;
            continue;
        }
        switch (text[i]) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

std::string BuildHistoryPage(const std::string& header, const std::string& lineTemplate,
                             const std::vector<ChatLine>& lines) {
    std::string page = header;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string fields[] = {EscapeHtmlText(line->time), EscapeHtmlText(line->sender),
                                      EscapeHtmlText(line->receiver),
                                      EscapeHtmlText(line->message)};
        std::size_t next = 0;
        for (std::size_t i = 0; i < lineTemplate.size(); ++i) {
            if (lineTemplate[i] != '%' || i + 1 >= lineTemplate.size()) {
                page += lineTemplate[i];
                continue;
            }
            const char what = lineTemplate[i + 1];
            if (what == '%') {
                page += '%';
                ++i;
            } else if (what == 's') {
                if (next < std::size(fields)) page += fields[next];
                ++next;
                ++i;
            } else {
                page += '%';
            }
        }
    }
    return page;
}
