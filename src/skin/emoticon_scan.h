// The emoticon scan of a chat line: the line cut into plain text and the pictures of the codes
// found in it.
//
// At each position the table's entries are tried in the order they were added and the first
// whose code equals the bytes there wins (no preference for the longest code); its bytes
// become the picture. Codes are compared byte for byte, case included. Positions are the
// starts of characters: a code is never matched from the trail byte of a double-byte
// character, whose trail byte may look like an ASCII letter or sign, so a character is never
// split into a stray lead byte and a picture. A byte that does not start a whole Big5
// character counts as a character of its own.
#pragma once

#include "skin/emoticon.h"

#include <string_view>
#include <vector>

struct EmoticonPiece {
    std::string_view text; // plain text, or the code that gave the picture
    int picture = -1;      // the picture index; -1 for plain text
};

std::vector<EmoticonPiece> ScanEmoticons(std::string_view line, const CEmoticon& table);
