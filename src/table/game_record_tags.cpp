/*
 * Turns single values into tagged lines of a record's text and back. The writer appends to one
 * growing string and keeps a tab depth that OpenGroup and CloseGroup move, so each opened group
 * must be closed before the record goes on. The reader looks tags up by name in its own text, so
 * their order there does not matter, and only CutGroup changes that text. Numbers are parsed as 64
 * bits first and then narrowed, with 0 for what does not fit.
 */
#include "table/game_record_tags.h"

#include "table/game_record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

void RecordTagWriter::Line(const std::string& tag, const std::string& value) {
    m_out.append(static_cast<std::size_t>(m_depth), '\t');
    m_out += "<" + tag + ">" + value + "</" + tag + ">\r\n";
}

void RecordTagWriter::Int(const std::string& tag, std::int64_t value) {
    Line(tag, std::to_string(value));
}

void RecordTagWriter::Text(const std::string& tag, const std::string& value) {
    // The format has no escapes: a '<' or '>' of a text could open or close an element and
    // spoil the records after it. Neither byte occurs inside a Big5 character.
    std::string safe = value;
    // One byte replaces one byte, so the length stays the same, but reading does not undo it:
    // "a<b>" comes back as "a[b]".
    for (char& c : safe) {
        if (c == '<') c = '[';
        if (c == '>') c = ']';
    }
    Line(tag, safe);
}

void RecordTagWriter::List(const std::string& tag, const TileCode* tiles, std::size_t count) {
    std::string value;
    for (std::size_t i = 0; i < count && tiles[i] != kNoTile; ++i) {
        char element[8];
        // Code 5 gives "05," and 31 gives "31,"; even three digits, the comma and the terminator
        // fit in the eight bytes.
        std::snprintf(element, sizeof element, "%02d,", tiles[i]);
        value += element;
    }
    Line(tag, value);
}

void RecordTagWriter::Triple(const std::string& tag, std::int64_t a, std::int64_t b,
                             std::int64_t c) {
    Line(tag, std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
}

void RecordTagWriter::OpenGroup(const std::string& tag, int number) {
    m_out.append(static_cast<std::size_t>(m_depth), '\t');
    m_out += "<" + tag + std::to_string(number) + ">\r\n";
    ++m_depth;
}

void RecordTagWriter::CloseGroup(const std::string& tag, int number) {
    // The depth drops before the tabs are written, so the closing tag lines up with its opening
    // one.
    --m_depth;
    m_out.append(static_cast<std::size_t>(m_depth), '\t');
    m_out += "</" + tag + std::to_string(number) + ">\r\n";
}

std::int64_t ParseRecordNumber(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    return value; // strtoll clamps to the range on overflow
}

std::int64_t RecordTagReader::Int(const std::string& tag) {
    return ParseRecordNumber(CQinvarFile::GetTag(m_text, tag, false));
}

std::uint32_t RecordTagReader::UserId(const std::string& tag) {
    std::int64_t value = Int(tag);
    // A plain cast would wrap 4294967297 to user 1; here it reads as 0.
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(value);
}

std::int32_t RecordTagReader::Int32(const std::string& tag) {
    std::int64_t value = Int(tag);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

std::string RecordTagReader::Text(const std::string& tag) {
    return CQinvarFile::GetTag(m_text, tag, false);
}

void RecordTagReader::List(const std::string& tag, TileCode* tiles, std::size_t count) {
    std::string value = CQinvarFile::GetTag(m_text, tag, false);
    std::size_t at = 0;
    // Cleared before parsing, so the early returns below leave zeros after the last good element
    // and no old tiles.
    for (std::size_t i = 0; i < count; ++i)
        tiles[i] = kNoTile;
    for (std::size_t i = 0; i < count && at < value.size(); ++i) {
        std::size_t comma = value.find(',', at);
        // With no comma left, the count is larger than the rest of the text and substr stops at
        // its end. "05,12," gives 5, then 12, then at equals the size and the loop ends.
        std::int64_t element = ParseRecordNumber(value.substr(at, comma - at));
        if (element <= 0 || element > 255) return;
        tiles[i] = static_cast<TileCode>(element);
        if (comma == std::string::npos) return;
        at = comma + 1;
    }
}

bool RecordTagReader::Triple(const std::string& tag, std::int64_t (&values)[3]) {
    // Zeroed first, so a short value such as "3,5" gives 3, 5, 0.
    values[0] = values[1] = values[2] = 0;
    if (!Has(tag)) return false;
    std::string value = CQinvarFile::GetTag(m_text, tag, false);
    std::size_t at = 0;
    for (std::int64_t& v : values) {
        std::size_t comma = value.find(',', at);
        v = ParseRecordNumber(value.substr(at, comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return true;
}

bool RecordTagReader::Has(const std::string& tag) {
    std::size_t open = m_text.find("<" + tag + ">");
    return open != std::string::npos && m_text.find("</" + tag + ">", open) != std::string::npos;
}

RecordTagReader RecordTagReader::CutGroup(const std::string& tag, int number) {
    return RecordTagReader(CQinvarFile::GetTag(m_text, tag + std::to_string(number), true));
}
