#include "table/game_record.h"

#include "platform/core/files.h"
#include "table/game_record_tags.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>

namespace {

RecordTime SystemNow() {
    return static_cast<RecordTime>(std::time(nullptr));
}

std::string FormatLocalTime(RecordTime time) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    // Four digits of year always, so that the text is the 19 characters a date is read by.
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// "%Y-%m-%d %H:%M:%S": 19 characters with the separators where a date has them. A 19-digit
// offset is as long as a date.
bool IsDateText(const std::string& text) {
    return text.size() == 19 && text[4] == '-' && text[7] == '-' && text[13] == ':' &&
           text[16] == ':';
}

RecordTime AddSaturated(RecordTime a, std::int64_t b) {
    RecordTime sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<RecordTime>::max() : std::numeric_limits<RecordTime>::min();
}

RecordTime SecondsAfter(RecordTime base, RecordTime time) {
    RecordTime difference = 0;
    if (!__builtin_sub_overflow(time, base, &difference)) return difference;
    return time > base ? std::numeric_limits<RecordTime>::max()
                       : std::numeric_limits<RecordTime>::min();
}

// A record element's opening or closing tag: "<digits>" or "</digits>".
struct NumberTag {
    std::size_t begin = 0;
    std::size_t end = 0; // one past the '>'
    std::int64_t number = 0;
};

// Every numbered tag of the text in one pass, openings and closings apart.
void ScanNumberTags(const std::string& text, std::vector<NumberTag>& opens,
                    std::map<std::int64_t, std::vector<NumberTag>>& closes) {
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        bool closing = at + 1 < text.size() && text[at + 1] == '/';
        std::size_t digits = at + (closing ? 2 : 1);
        std::size_t end = digits;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == digits || end >= text.size() || text[end] != '>' || end - digits > 18) continue;
        NumberTag tag{at, end + 1, std::stoll(text.substr(digits, end - digits))};
        if (closing)
            closes[tag.number].push_back(tag);
        else
            opens.push_back(tag);
    }
}

// The record elements 1 to count, each the text between its first opening and the first
// closing after it. One pass over the text: a huge count costs nothing beyond the elements
// the text holds.
std::map<std::int64_t, std::string> CutRecordElements(const std::string& text, std::int64_t count) {
    std::vector<NumberTag> opens;
    std::map<std::int64_t, std::vector<NumberTag>> closes;
    ScanNumberTags(text, opens, closes);
    std::map<std::int64_t, std::string> elements;
    std::size_t cursor = 0;
    for (const NumberTag& open : opens) {
        if (open.begin < cursor || open.number < 1 || open.number > count) continue;
        if (elements.count(open.number)) continue;
        auto found = closes.find(open.number);
        if (found == closes.end()) continue;
        for (const NumberTag& close : found->second) {
            if (close.begin < open.end) continue;
            elements[open.number] = text.substr(open.end, close.begin - open.end);
            cursor = close.end; // an element cut out takes what it encloses with it
            break;
        }
    }
    return elements;
}

} // namespace

CQinvarFile::CQinvarFile() : m_now(SystemNow) {
    m_baseTime = m_now();
}

CQinvarFile::~CQinvarFile() = default;

void CQinvarFile::SetClockForTest(RecordTime (*now)()) {
    m_now = now;
    m_baseTime = m_now();
}

void CQinvarFile::AddRecord(std::unique_ptr<QinvarRecord> record, bool atHead) {
    if (!record) return;
    record->time = m_now();
    record->comment.clear();
    if (record->type == kRecordWallOrder) m_baseTime = record->time;
    if (atHead)
        m_records.insert(m_records.begin(), std::move(record));
    else
        m_records.push_back(std::move(record));
}

void CQinvarFile::Clear() {
    m_records.clear();
}

std::string CQinvarFile::ToText() const {
    RecordTagWriter out;
    out.Out() = "<CO>" + std::to_string(m_records.size()) + "</CO>\r\n";
    int number = 0;
    for (const auto& record : m_records) {
        std::string n = std::to_string(++number);
        out.Out() += "<" + n + ">\r\n";
        out.Int("TY", record->type);
        if (!record->comment.empty()) out.Text("CM", record->comment);
        if (record->type == kRecordHeader)
            out.Text("TM", FormatLocalTime(m_baseTime));
        else
            out.Int("TM", SecondsAfter(m_baseTime, record->time));
        record->WriteTags(out);
        out.Out() += "</" + n + ">\r\n";
    }
    return std::move(out.Out());
}

int CQinvarFile::Save(const std::string& path) const {
    // The old file stays whole until the new text is on the disk in full.
    return platform::WriteFileAtomically(path, ToText()) ? 1 : 0;
}

int CQinvarFile::Load(const std::string& path) {
    Clear();
    std::string text;
    if (!platform::ReadWholeFile(path, text)) return 0;
    LoadText(std::move(text));
    return 1;
}

void CQinvarFile::LoadText(std::string text) {
    Clear();
    // The text is read as one NUL-terminated string.
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);

    // The count is the one before the first record, not a type-107 record's own.
    std::size_t firstRecord = text.size();
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
            firstRecord = at;
            break;
        }
    }
    std::string head = text.substr(0, firstRecord);
    std::int64_t count = ParseRecordNumber(GetTag(head, "CO", false));
    if (count < 1) return;

    std::map<std::int64_t, std::string> elements = CutRecordElements(text, count);

    // Relative times count from the header's base time, wherever the header stands.
    for (auto& [number, element] : elements) {
        RecordTagReader reader(element);
        if (reader.Int("TY") != kRecordHeader) continue;
        std::string time = reader.Text("TM");
        if (IsDateText(time)) m_baseTime = ParseTime(time);
        break;
    }

    for (auto& [number, element] : elements) {
        std::int64_t type = ParseRecordNumber(GetTag(element, "TY", true));
        std::unique_ptr<QinvarRecord> record =
            MakeQinvarRecord(type < 0 || type > 255 ? 0 : static_cast<int>(type));
        if (!record) continue;
        RecordTagReader reader(std::move(element));
        // The type's tags first: a player's group comment must not pass for the record's.
        record->ReadTags(reader);
        record->comment = reader.Text("CM");
        record->time = ParseTime(reader.Text("TM"));
        m_records.push_back(std::move(record));
    }
}

std::string CQinvarFile::GetTag(std::string& text, const std::string& tag, bool remove) {
    std::string open = "<" + tag + ">";
    std::string close = "</" + tag + ">";
    std::size_t begin = text.find(open);
    if (begin == std::string::npos) return "";
    std::size_t end = text.find(close, begin + open.size());
    if (end == std::string::npos) return "";
    std::string value = text.substr(begin + open.size(), end - begin - open.size());
    if (remove) text.erase(begin, end + close.size() - begin);
    return value;
}

RecordTime CQinvarFile::ParseTime(const std::string& text) const {
    if (!IsDateText(text)) return AddSaturated(m_baseTime, ParseRecordNumber(text));
    auto field = [&text](std::size_t at, std::size_t length) {
        return static_cast<int>(ParseRecordNumber(text.substr(at, length)));
    };
    std::tm local{};
    local.tm_year = field(0, 4) - 1900;
    local.tm_mon = field(5, 2) - 1;
    local.tm_mday = field(8, 2);
    local.tm_hour = field(11, 2);
    local.tm_min = field(14, 2);
    local.tm_sec = field(17, 2);
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    // A date that comes out beyond four digits of year could not be written back as one.
    if (time == static_cast<std::time_t>(-1) || local.tm_year < -1900 ||
        local.tm_year > 9999 - 1900)
        return m_baseTime;
    return static_cast<RecordTime>(time);
}
