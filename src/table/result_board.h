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

// The slot origins: paying slots 0-2, then the winner's slot.
constexpr CPoint kSlotOrigin[4] = {{536, 145}, {433, 145}, {330, 145}, {13, 154}};
// Inside a paying slot (relative to its origin): the frame, the seat picture, the first box
// (name left, amount right), the second name box and the points box.
constexpr CSize kSlotFrame{102, 165};
constexpr CPoint kSlotFrameSource{216, 170};
constexpr CPoint kSlotPicture{1, 19};
constexpr CRect kPayerFirstBox{3, 120, 99, 134};
constexpr CRect kPayerNameBox{3, 135, 99, 149};
constexpr CRect kPayerPointsBox{3, 150, 99, 164};
// The winner's boxes and the total, in board coordinates.
constexpr CRect kWinnerNameBox{124, 160, 320, 178};
constexpr CRect kWinnerPointsBox{124, 180, 320, 198};
constexpr CRect kTotalBox{124, 204, 320, 222};
// The pattern boxes: two columns of six rows below the slots.
constexpr int kTaiTop = 314, kTaiRowHeight = 15, kTaiRows = 6;
constexpr int kTaiColumnLeft[2] = {24, 330};
constexpr int kTaiColumnWidth = 290;
CRect TaiBox(int line);

// The winning hand: meld row, concealed row and flowers.
constexpr int kMeldX = 22, kConcealedX = 30, kLastTileGap = 10, kHandY = 261, kKongTopY = 251;
constexpr int kFlowerX = 329, kFlowerY = 208;
constexpr int kTileWidth = 30;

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
    CResultBoard(CDrawImage& picture, const CTablePainter& painter, const CImage* stuff,
                 const platform::Font& font)
        : m_picture(picture), m_painter(painter), m_stuff(stuff), m_font(font) {}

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
    const platform::Font& m_font;
};
