// A text notation for won hands, read by `testserver score` and the tests, and written by the
// self-play checks. One hand is one block of lines (blocks are separated by blank lines; '#'
// starts a comment). The tokens of a block, in any order:
//   123m 55p EE ...  concealed tiles without the winning tile (tile notation of tile.h)
//   [123s] [555p]    exposed melds: chow, pong; [6666s] an exposed kong (claimed or added)
//   (EEEE)           a concealed kong
//   f1 .. f8         flowers (春夏秋冬 = f1-f4, 梅蘭竹菊 = f5-f8)
//   win=4s           the winning tile
//   by=discard|self|robbed|eight|sevenrob   how it was won (default discard)
//   seat=E|S|W|N     the winner's seat wind, E being the dealer (default S)
//   from=E|S|W|N     the paying player's seat wind on a one-payer win (default none)
//   round=E|S|W|N    the wind of the round (default E)
//   streak=N         the dealer's stays (default 0)
//   replacement      self-drawn on a replacement tile
//   last             self-drawn on the last drawable tile, or won on the last discard
//   first            first go-round, nothing claimed before (天胡, 地胡, 人胡)
//   ready            declared ready; readyfirst: declared with the first discard (地聽)
#pragma once

#include "testserver/rules/scoring.h"

#include <iosfwd>
#include <string>

namespace rules {

struct NotatedHand {
    WinHand hand;
    WinContext context;
};

// Reads one block. "" on success, else what is wrong with it.
std::string ParseHandNotation(const std::string& text, NotatedHand& out);

// The block for a hand, on one line.
std::string FormatHandNotation(const WinHand& hand, const WinContext& context);

// Reads blocks until the end of `in`; for each writes one line per counted pattern
// "<id> <name> <tai>" (the name in Big5), then "total <n>", or one line "error: <what>"; a blank
// line separates the blocks. Returns the number of blocks in error.
int ScoreText(std::istream& in, std::ostream& out);

} // namespace rules
