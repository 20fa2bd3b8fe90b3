// The tag lines of the game record file, as one record's types write and read them.
#pragma once

#include "table/tile_code.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Writes "\t<TG>value</TG>\r\n" lines; inside a player's group one more tab.
class RecordTagWriter {
public:
    void Int(const std::string& tag, std::int64_t value);
    void Text(const std::string& tag, const std::string& value);
    // "%02d," per element up to the first 0 or the count.
    void List(const std::string& tag, const TileCode* tiles, std::size_t count);
    void Triple(const std::string& tag, std::int64_t a, std::int64_t b, std::int64_t c);
    void OpenGroup(const std::string& tag, int number);
    void CloseGroup(const std::string& tag, int number);

    std::string& Out() { return m_out; }

private:
    void Line(const std::string& tag, const std::string& value);
    std::string m_out;
    int m_depth = 1;
};

// Reads one record's tags from its element text; a missing tag reads 0, "" or an empty list.
class RecordTagReader {
public:
    explicit RecordTagReader(std::string text) : m_text(std::move(text)) {}

    std::int64_t Int(const std::string& tag);
    std::uint32_t UserId(const std::string& tag);
    std::int32_t Int32(const std::string& tag);
    std::string Text(const std::string& tag);
    // Fills up to count elements, stopping at the first 0 or unreadable one; the rest are 0.
    void List(const std::string& tag, TileCode* tiles, std::size_t count);
    // Three comma-separated numbers; false when the tag is missing.
    bool Triple(const std::string& tag, std::int64_t (&values)[3]);
    bool Has(const std::string& tag);
    // The group cut out of this record's text, so its tags are not read as the record's own.
    RecordTagReader CutGroup(const std::string& tag, int number);

private:
    std::string m_text;
};

// The decimal number at the start of the text (after blanks), clamped to the 64-bit range; 0
// when there is none.
std::int64_t ParseRecordNumber(const std::string& text);
