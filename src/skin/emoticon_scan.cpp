/*
 * Walks the line once from left to right, collecting unmatched bytes until a code or the end
 * closes the run. The pieces are views into the line, so its bytes must outlive them.
 */
#include "skin/emoticon_scan.h"

#include "platform/core/text.h"

namespace {

// Needs i within the line, or the unsigned subtraction would wrap.
const EmoticonEntry* MatchAt(std::string_view line, std::size_t i, const CEmoticon& table) {
    for (const EmoticonEntry& entry : table.Entries()) {
        const std::string& code = entry.code;
        if (code.size() <= line.size() - i && line.compare(i, code.size(), code) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::vector<EmoticonPiece> ScanEmoticons(std::string_view line, const CEmoticon& table) {
    std::vector<EmoticonPiece> pieces;
    std::size_t plainStart = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const EmoticonEntry* entry = MatchAt(line, i, table);
        // Add refuses empty codes, so a match always moves the scan on.
        if (!entry || entry->code.empty()) {
            i += platform::Big5CharLength(line, i);
            continue;
        }
        // With ":)" in the table, "a:)b" gives "a", the picture and "b"; adjacent codes give no
        // empty piece between them.
        if (i > plainStart) pieces.push_back({line.substr(plainStart, i - plainStart), -1});
        pieces.push_back({line.substr(i, entry->code.size()), entry->index});
        i += entry->code.size();
        plainStart = i;
    }
    if (plainStart < line.size()) pieces.push_back({line.substr(plainStart), -1});
    return pieces;
}
