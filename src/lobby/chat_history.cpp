/*
 * Keeps chat lines per partner in an encrypted key-value store and turns them into an HTML page.
 * Each partner has a section holding numbered lines from 1 up and a Count, and each line packs its
 * four fields into one string. Appending writes the new lines, trims a partner's section that
 * grows past its byte bound, and finally removes the least recently written sections when the
 * whole store is too big. AppendInBatch belongs between BeginBatch and EndBatch, which hold back
 * automatic saving and then schedule one save.
 */
#include "lobby/chat_history.h"

#include "foundation/crypt_ini_file.h"
#include "platform/core/text.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

constexpr char kSeparator = '\x01';
constexpr char kCountKey[] = "Count";
constexpr char kSectionMark = '$';
constexpr char kCountTagKey[] = "count"; // "Count" as the store's tags spell it

// The number of a line's key ("1", "2", ...), or 0 for any other key.
int LineNumber(std::string_view key) {
    if (key.empty() || key.size() > 9 || key[0] == '0') return 0;
    int number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

std::string CChatHistory::SectionOf(const std::string& partner) {
    // The mark sets partner sections apart from other entries in the store, and lowercasing makes
    // names that differ only in ASCII case share one history.
    return kSectionMark + platform::Big5ToLowerAscii(partner);
}

std::string CChatHistory::FormatTime(std::int64_t time) {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    // A time that cannot be converted gives an empty string.
    if (!localtime_r(&seconds, &local)) return std::string();
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string CChatHistory::FormatLine(const ChatLine& line) {
    return line.time + kSeparator + line.sender + kSeparator + line.receiver + kSeparator +
           line.message;
}

// Only the first three separators split, so a message may itself contain one. Text with fewer
// separators fills the leading fields and leaves the rest empty: "a\x01b" gives time "a" and
// sender "b".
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
    // The stored number is clamped because it sizes the vector in RawLines; a negative or huge
    // value must not get that far.
    const int count = store_.GetInt(SectionOf(partner), kCountKey, 0);
    return std::clamp(count, 0, kMaxReadLines);
}

void CChatHistory::VisitLines(
    const std::string& section, int count,
    const std::function<void(int number, const std::string& text)>& visit) const {
    // An empty key gives the part of the tag that all entries of the section share; what follows
    // it in a tag is the key.
    const std::string prefix = CCryptIniFile::TagOf(section, "");
    store_.VisitElements([&](const std::string& tag, const std::string& value) {
        if (tag.compare(0, prefix.size(), prefix) != 0) return;
        const int number = LineNumber(std::string_view(tag).substr(prefix.size()));
        if (number >= 1 && number <= count) visit(number, value);
    });
}

// Line n lands at index n - 1 whatever the order in the store, and a missing number leaves an
// empty string in its place.
std::vector<std::string> CChatHistory::RawLines(const std::string& section, int count) const {
    std::vector<std::string> lines(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<bool> seen(lines.size());
    VisitLines(section, count, [&](int number, const std::string& text) {
        // The first copy of a key is the one the store reads.
        const auto index = static_cast<std::size_t>(number - 1);
        // A separate flag is needed because a first copy may be empty text, and a later copy must
        // not replace it.
        if (seen[index]) return;
        seen[index] = true;
        lines[index] = text;
    });
    return lines;
}

// Duplicate keys are counted each time they occur, as no copy is filtered out here.
std::size_t CChatHistory::LineBytes(const std::string& section, int count) const {
    std::size_t bytes = 0;
    VisitLines(section, count, [&bytes](int, const std::string& text) { bytes += text.size(); });
    return bytes;
}

std::vector<ChatLine> CChatHistory::Read(const std::string& partner) const {
    const std::vector<std::string> raw = RawLines(SectionOf(partner), Count(partner));
    std::vector<ChatLine> lines;
    lines.reserve(raw.size());
    for (const std::string& text : raw)
        lines.push_back(ParseLine(text));
    return lines;
}

void CChatHistory::BeginBatch() {
    store_.SetAutoSave(false);
}

void CChatHistory::EndBatch() {
    store_.ResumeAutoSaveLater();
    save_.Schedule();
}

int CChatHistory::AppendInBatch(const std::string& partner, const std::vector<ChatLine>& lines) {
    const std::string section = SectionOf(partner);
    int count = Count(partner);
    std::size_t bytes = LineBytes(section, count);
    for (const ChatLine& line : lines) {
        const std::string text = FormatLine(line);
        ++count;
        bytes += text.size();
        // The line goes in before the Count that covers it, so Count does not run ahead of the
        // stored lines.
        store_.WriteString(section, std::to_string(count), text);
        store_.WriteInt(section, kCountKey, count);
        // Trim returns the new count and lowers bytes, so the next line continues the renumbered
        // section.
        if (bytes > bounds_.partnerBytes) count = Trim(section, count, bytes);
    }
    if (!lines.empty()) KeepTotalWithinBound(section);
    return count;
}

int CChatHistory::Append(const std::string& partner, const std::vector<ChatLine>& lines) {
    BeginBatch();
    const int count = AppendInBatch(partner, lines);
    EndBatch();
    return count;
}

// Drops the oldest lines until the rest fits keepPartnerBytes, then renumbers from 1. With sizes
// 40, 30, 20, 10 and a limit of 50, the total goes 100, 60, 30: two lines go, the last two become
// 1 and 2, and Count is 2.
int CChatHistory::Trim(const std::string& section, int count, std::size_t& bytes) {
    const std::vector<std::string> lines = RawLines(section, count);
    std::size_t first = 0;
    // The newest line stays whatever its size.
    while (bytes > bounds_.keepPartnerBytes && first + 1 < lines.size())
        bytes -= lines[first++].size();
    std::vector<std::pair<std::string, std::string>> kept;
    kept.reserve(lines.size() - first + 1);
    for (std::size_t i = first; i < lines.size(); ++i)
        kept.emplace_back(std::to_string(i - first + 1), lines[i]);
    const int remaining = static_cast<int>(lines.size() - first);
    kept.emplace_back(kCountKey, std::to_string(remaining));
    store_.ReplaceSection(section, kept);
    return remaining;
}

// The first pass sums the bytes of each partner section and notes where its Count stands; the
// second removes whole sections, oldest first, until the total is within keepTotalBytes.
void CChatHistory::KeepTotalWithinBound(const std::string& current) {
    struct Partner {
        std::size_t bytes = 0;
        std::size_t lastWrite = 0; // the place of its Count in the store: later is more recent
    };
    std::unordered_map<std::string, Partner> partners;
    std::size_t total = 0;
    std::size_t place = 0;
    store_.VisitElements([&](const std::string& tag, const std::string& value) {
        ++place;
        // The last colon is the one before the key, since a partner name may contain colons too.
        const std::size_t colon = tag.rfind(':');
        if (tag.empty() || tag[0] != kSectionMark || colon == std::string::npos) return;
        const std::string_view key = std::string_view(tag).substr(colon + 1);
        Partner& partner = partners[tag.substr(0, colon)];
        if (key == kCountTagKey) {
            partner.lastWrite = place;
        } else if (LineNumber(key) > 0) {
            partner.bytes += value.size();
            total += value.size();
        }
    });
    if (total <= bounds_.totalBytes) return;
    std::vector<std::pair<std::size_t, std::string>> byAge;
    byAge.reserve(partners.size());
    const std::string currentKey = CCryptIniFile::TagOf(current, "");
    // The section just written is left out, so it survives even if the total stays above the
    // bound.
    for (const auto& [section, partner] : partners)
        if (section + ":" != currentKey) byAge.emplace_back(partner.lastWrite, section);
    // Pairs sort by lastWrite first; a section without a Count has 0 there and goes before the
    // others.
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [lastWrite, section] : byAge) {
        if (total <= bounds_.keepTotalBytes) break;
        total -= partners[section].bytes;
        store_.ReplaceSection(section, {});
    }
}

void CChatHistory::Clear(const std::string& partner) {
    // The section is replaced by a lone zero Count, which drops its lines.
    store_.ReplaceSection(SectionOf(partner), {{kCountKey, "0"}});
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
    // Walks backwards, so the newest line comes first on the page.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string fields[] = {EscapeHtmlText(line->time), EscapeHtmlText(line->sender),
                                      EscapeHtmlText(line->receiver),
                                      EscapeHtmlText(line->message)};
        std::size_t next = 0;
        for (std::size_t i = 0; i < lineTemplate.size(); ++i) {
            // A percent sign at the very end of the template has nothing to introduce and is
            // copied as it is.
            if (lineTemplate[i] != '%' || i + 1 >= lineTemplate.size()) {
                page += lineTemplate[i];
                continue;
            }
            const char what = lineTemplate[i + 1];
            if (what == '%') {
                page += '%';
                ++i;
            } else if (what == 's') {
                // Each %s takes the next of time, sender, receiver and message; a fifth one adds
                // nothing. Inserted text is not scanned again, so a percent sign in a message
                // stays literal.
                if (next < std::size(fields)) page += fields[next];
                ++next;
                ++i;
            } else {
                // Only the percent sign is written here; the character after it is handled by the
                // next round.
                page += '%';
            }
        }
    }
    return page;
}
