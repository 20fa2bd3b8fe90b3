// The result board: what a finished hand shows over the table. The board picture covers the
// table; three paying-seat slots on the right, the winner's slot on the left, the total, up to
// twelve scoring-pattern lines and the winning hand with its flowers. Every value comes from the
// server's result command and is read bounded: a count beyond the packet, a tile code that
// names no tile or a meld running past the hand slots draws nothing more.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

class CDib;
class CDrawImage;
class CGifEx;
class CImage;
class CQinvarUser;
class CTablePainter;
class PacketFields;

namespace result_board {

constexpr int kPayerSlots = 3;
constexpr int kWinnerSlot = 3;
constexpr int kTaiLines = 12;
// The pattern named when the result lists none.
constexpr int kUnknownPattern = 73;

// The board is cut into a row of slots under its title band (the winner's slot on the left,
// his name, points and the total beside it, the paying slots on the right, each slot as far
// from its neighbour as from the board's edge), the winning hand's panel across the board,
// and at the bottom the pattern lines beside the flowers.
// The slot origins: paying slots 0-2, then the winner's slot. Not (536,145)...(13,154) with the
// hand at y 261 and the flowers at (329,208): there the tiles would cover the payers' slots.
constexpr CPoint kSlotOrigin[4] = {{526, 40}, {418, 40}, {310, 40}, {12, 40}};
// Inside a paying slot (relative to its origin): the frame, the seat picture, the first box
// (name left, amount right), the second name box and the points box.
constexpr CSize kSlotFrame{102, 165};
constexpr CPoint kSlotFrameSource{216, 170};
constexpr CPoint kSlotPicture{1, 19};
constexpr CRect kPayerFirstBox{4, 120, 98, 134};
constexpr CRect kPayerNameBox{4, 135, 98, 149};
constexpr CRect kPayerPointsBox{4, 150, 98, 164};
// The winner's boxes and the total, in board coordinates: three fields under their captions
// between the winner's slot and the paying slots.
constexpr CRect kWinnerNameBox{130, 68, 294, 90};
constexpr CRect kWinnerPointsBox{130, 121, 294, 143};
constexpr CRect kTotalBox{130, 174, 294, 196};
// The pattern boxes: two columns of six rows under the hand; a name is cut short before the
// column's Tai count, which stands at the box's right edge.
constexpr int kTaiTop = 302, kTaiRowHeight = 16, kTaiRows = 6;
constexpr int kTaiColumnLeft[2] = {22, 262};
constexpr int kTaiColumnWidth = 226;
constexpr int kTaiCountWidth = 44;
CRect TaiBox(int line);

// The winning hand: melds, then the concealed tiles, in one row; the flowers in two rows of
// four.
constexpr int kMeldX = 62, kConcealedX = 70, kLastTileGap = 10, kHandY = 224, kKongTopY = 214;
constexpr int kFlowerX = 505, kFlowerY = 304, kFlowerRowHeight = 48, kFlowersPerRow = 4;
constexpr int kTileWidth = 30, kTileHeight = 44;
// The hand panel holds eighteen places, one more than a winning hand fills; tiles a result
// lists past them are not drawn.
constexpr int kHandPlaces = 18;

constexpr COLORREF kBlack = RGB(0, 0, 0);
// A value's colour: the amount and the payer's points; a name marked "@" (0xFF0000).
constexpr COLORREF kValueColour = 0x0000FF;
constexpr COLORREF kMarkedColour = 0xFF0000;

} // namespace result_board

// One scoring-pattern line.
struct TaiLine {
    std::string name;
    int tai = 0;
    COLORREF colour = result_board::kBlack;
};

// The display name of a pattern from [TaiName] of the program-data store ("不明牌型" when the
// store names none); a leading "@" is cut and turns the colour to the marked one.
TaiLine TaiPatternLine(int patternId, int tai);
// The lines a result shows: the items in packet order, at most twelve, never more than the
// packet holds; with no items one line naming the unknown pattern.
std::vector<TaiLine> ReadTaiLines(const PacketFields& fields);

// The winning hand as the result command carries it.
struct WinningHand {
    std::uint8_t slots[24] = {}; // slot 0 unused; 0 ends the list
    std::uint8_t meldKinds[5] = {};
    std::uint8_t flowers[8] = {};
};
WinningHand ReadWinningHand(const PacketFields& fields);

// The board's drawing into the table picture.
class CResultBoard {
public:
    // The board writes in the bold cut of `font`: its strokes stay solid on the light fields.
    CResultBoard(CDrawImage& picture, const CTablePainter& painter, const CImage* stuff,
                 const platform::Font& font);

    // The board picture at (0,0); nothing when the skin names none.
    void DrawBoard(const CImage* board);
    void DrawPayer(int slot, const CQinvarUser& seat, std::uint32_t amount, CGifEx* animation);
    void DrawWinner(const CQinvarUser& seat, CGifEx* animation);
    void DrawTotal(std::uint64_t total);
    void DrawTaiLines(const std::vector<TaiLine>& lines);
    // The seat wind, hand wind and stay marks of the seat in a slot.
    void DrawResultMarks(int slot, const CQinvarUser& seat);
    void DrawWinningHand(const WinningHand& hand);

private:
    void PutStuff(int x, int y, int sx, int sy, int cx, int cy);
    void Text(const CRect& box, const std::string& text, COLORREF colour, unsigned align);
    void Picture(int slot, const CQinvarUser& seat, CGifEx* animation);

    CDrawImage& m_picture;
    const CTablePainter& m_painter;
    const CImage* m_stuff;
    platform::Font m_font;
};
