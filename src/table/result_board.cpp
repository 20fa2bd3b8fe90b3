/*
 * Turns a result command's bytes into scoring lines and a hand, and paints them, with the seats'
 * records, onto the table picture. ReadTaiLines and ReadWinningHand copy fixed packet offsets into
 * plain structs, so the drawing methods never touch the packet. DrawBoard pastes at the picture's
 * origin over what lies there, so it has to come before the other Draw calls. Those place texts,
 * marks and seat pictures by the geometry constants and share the picture, the stuff sheet and the
 * bold font made in the constructor.
 */
#include "table/result_board.h"

#include "foundation/crypt_ini_file.h"
#include "media/draw_image.h"
#include "net/packet_fields.h"
#include "room/seat_record.h"
#include "skin/format_big_number.h"
#include "table/table_painter.h"
#include "table/table_seat_picture.h"
#include "table/tile_code.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstdio>

namespace result_board {

CRect TaiBox(int line) {
    const int column = line / kTaiRows;
    const int row = line % kTaiRows;
    const int left = kTaiColumnLeft[column % 2];
    const int top = kTaiTop + row * kTaiRowHeight;
    return {left, top, left + kTaiColumnWidth, top + kTaiRowHeight};
}

} // namespace result_board

namespace {

using namespace result_board;

using texts::kTaiFormat;
using texts::kUnknownPatternName;

// The result command's fields.
constexpr std::size_t kHandSlots = 24; // byte 24 is slot 0
// The byte fields touch: slots take bytes 24-47, meld kinds 48-52, flowers 53-60, then the count
// at 61. A change to an array size in WinningHand shifts what the read loops cover.
constexpr std::size_t kMeldKinds = 48;
constexpr std::size_t kFlowers = 53;
constexpr std::size_t kTaiCount = 61;
constexpr std::size_t kTaiItems = 224;

// The marks' sources on the stuff sheet.
constexpr int kSeatWindW = 32, kMarkH = 17, kHandWindW = 17, kStayMarkW = 21;
constexpr CPoint kSeatWindSource{323, 188}, kHandWindSource{358, 188};
constexpr CPoint kDealerSource{326, 263}, kRepeatSource{351, 263};
constexpr int kDigitW = 6, kDigitH = 9, kDigitRow = 42;

constexpr int kMaxMelds = 5, kLastHandSlot = 23, kBoardMaxFlowers = 8;

CRect Offset(const CRect& r, CPoint by) {
    return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// The winner's fields keep their text off the field's edges.
constexpr int kFieldPadding = 5;
CRect Padded(const CRect& r) {
    return {r.left + kFieldPadding, r.top, r.right - kFieldPadding, r.bottom};
}

} // namespace

TaiLine TaiPatternLine(int patternId, int tai) {
    TaiLine line;
    line.tai = tai;
    line.name = g_ConfigStore.GetString("TaiName", std::to_string(patternId), kUnknownPatternName);
    if (!line.name.empty() && line.name[0] == '@') {
        line.name.erase(0, 1);
        line.colour = kMarkedColour;
    }
    return line;
}

std::vector<TaiLine> ReadTaiLines(const PacketFields& fields) {
    // The count is the server's: only the items the packet holds are read.
    const std::size_t held = fields.Length() > kTaiItems ? (fields.Length() - kTaiItems) / 2 : 0;
    // The smallest of three limits wins. The division drops an odd trailing byte: a length of 229
    // leaves 5 bytes after offset 224, so 2 items. The length is compared before subtracting
    // because the unsigned difference would wrap to a huge count.
    const std::size_t count =
        std::min<std::size_t>({fields.Read<std::uint8_t>(kTaiCount), held, kTaiLines});
    std::vector<TaiLine> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t item = fields.Read<std::uint16_t>(kTaiItems + 2 * i);
        // The high byte is the pattern id and the low byte its Tai: 0x0503 is pattern 5 with 3
        // Tai.
        lines.push_back(TaiPatternLine(item >> 8, item & 0xFF));
    }
    // The result thus holds at least one line. The -1 makes DrawTaiLines leave out the count and
    // give the name the full box width.
    if (lines.empty()) {
        TaiLine unknown = TaiPatternLine(kUnknownPattern, 0);
        unknown.tai = -1; // no Tai shown
        lines.push_back(unknown);
    }
    return lines;
}

WinningHand ReadWinningHand(const PacketFields& fields) {
    WinningHand hand;
    // Slot 0 keeps its initial zero. The sizeof bounds equal element counts only because the
    // arrays hold single bytes.
    for (std::size_t i = 1; i < sizeof hand.slots; ++i)
        hand.slots[i] = fields.Read<std::uint8_t>(kHandSlots + i);
    for (std::size_t i = 0; i < sizeof hand.meldKinds; ++i)
        hand.meldKinds[i] = fields.Read<std::uint8_t>(kMeldKinds + i);
    for (std::size_t i = 0; i < sizeof hand.flowers; ++i)
        hand.flowers[i] = fields.Read<std::uint8_t>(kFlowers + i);
    return hand;
}

namespace {

// Only the weight changes; face, height and the rest of the request stay as the caller's font has
// them.
platform::Font BoldCut(const platform::Font& font) {
    platform::FontRequest request = font.Request();
    request.weight = platform::FW_BOLD;
    return platform::Font(request);
}

} // namespace

CResultBoard::CResultBoard(CDrawImage& picture, const CTablePainter& painter, const CImage* stuff,
                           const platform::Font& font)
    : m_picture(picture), m_painter(painter), m_stuff(stuff), m_font(BoldCut(font)) {}

void CResultBoard::PutStuff(int x, int y, int sx, int sy, int cx, int cy) {
    if (m_stuff) m_picture.BltTransparent(m_stuff, x, y, sx, sy, cx, cy, CLR_SKIN_KEY);
}

void CResultBoard::Text(const CRect& box, const std::string& text, COLORREF colour,
                        unsigned align) {
    // Callers pass just the horizontal alignment. DT_NOPREFIX matters for player names: without it
    // an "&" would be taken as an underline prefix and not be printed.
    m_picture.DrawTextRect(m_font, box, text, colour,
                           align | platform::DT_SINGLELINE | platform::DT_VCENTER |
                               platform::DT_NOPREFIX | platform::DT_END_ELLIPSIS);
}

// The slot indexes kSlotOrigin unchecked, so it must be 0-3. DrawPayer tests it first and
// DrawWinner passes a constant.
void CResultBoard::Picture(int slot, const CQinvarUser& seat, CGifEx* animation) {
    const CPoint origin = kSlotOrigin[slot];
    const CPoint place{origin.x + kSlotPicture.x, origin.y + kSlotPicture.y};
    // The result board's pictures carry no auto-play badge; a computer shows its own cell and
    // a picture that cannot be drawn the strip's placeholder, as on the seat panels.
    DrawTableSeatPicture(
        m_picture, place, seat, animation,
        CRect(place.x, place.y, place.x + kSeatPictureSize, place.y + kSeatPictureSize), m_stuff,
        AutoPlayBadge::None);
}

void CResultBoard::DrawBoard(const CImage* board) {
    if (board) m_picture.Paste(board, 0, 0);
}

void CResultBoard::DrawPayer(int slot, const CQinvarUser& seat, std::uint32_t amount,
                             CGifEx* animation) {
    // Slot 3 is turned away too: it belongs to the winner, whose boxes lie elsewhere.
    if (slot < 0 || slot >= kPayerSlots) return;
    const CPoint origin = kSlotOrigin[slot];
    // The frame goes down first, since the texts, marks and picture all lie inside its area and
    // would be covered by it.
    PutStuff(origin.x, origin.y, kSlotFrameSource.x, kSlotFrameSource.y, kSlotFrame.cx,
             kSlotFrame.cy);
    Text(Offset(kPayerFirstBox, origin), seat.m_strName, kBlack, platform::DT_LEFT);
    Text(Offset(kPayerNameBox, origin), seat.m_strName, kBlack, platform::DT_CENTER);
    std::uint8_t unit = 0;
    Text(Offset(kPayerFirstBox, origin), FormatBigNumber(amount, unit), kValueColour,
         platform::DT_RIGHT);
    Text(Offset(kPayerPointsBox, origin), FormatSignedBigNumber(seat.m_llPoints, unit),
         kValueColour, platform::DT_CENTER);
    DrawResultMarks(slot, seat);
    Picture(slot, seat, animation);
}

void CResultBoard::DrawWinner(const CQinvarUser& seat, CGifEx* animation) {
    Text(Padded(kWinnerNameBox), seat.m_strName, kBlack, platform::DT_CENTER);
    std::uint8_t unit = 0;
    Text(Padded(kWinnerPointsBox), FormatSignedBigNumber(seat.m_llPoints, unit), kBlack,
         platform::DT_CENTER);
    DrawResultMarks(kWinnerSlot, seat);
    Picture(kWinnerSlot, seat, animation);
}

void CResultBoard::DrawTotal(std::uint64_t total) {
    std::uint8_t unit = 0;
    Text(Padded(kTotalBox), FormatBigNumber(total, unit), kBlack, platform::DT_RIGHT);
}

void CResultBoard::DrawTaiLines(const std::vector<TaiLine>& lines) {
    // Capped here as well, because the caller may pass any vector and TaiBox would put a
    // thirteenth line over the first.
    const int count = std::min<int>(static_cast<int>(lines.size()), kTaiLines);
    for (int i = 0; i < count; ++i) {
        const TaiLine& line = lines[static_cast<std::size_t>(i)];
        const CRect box = TaiBox(i);
        // A long name is cut short before the Tai count's column, never under it.
        const int nameRight = line.tai < 0 ? box.right : box.right - kTaiCountWidth;
        Text(CRect(box.left, box.top, nameRight, box.bottom), line.name, line.colour,
             platform::DT_LEFT);
        if (line.tai < 0) continue;
        char tai[16];
        std::snprintf(tai, sizeof tai, kTaiFormat, line.tai);
        Text(box, tai, line.colour, platform::DT_RIGHT);
    }
}

void CResultBoard::DrawResultMarks(int slot, const CQinvarUser& seat) {
    if (slot < 0 || slot > kWinnerSlot) return;
    const int x = kSlotOrigin[slot].x, y = kSlotOrigin[slot].y;
    // The wind marks are stacked 17 pixels apart on the sheet, so wind 2 is cut at y 188 + 34 =
    // 222. A wind of 4 or more would cut pixels below them, so it draws no mark.
    if (seat.m_bySeatWind < 4)
        PutStuff(x + 1, y + 1, kSeatWindSource.x, kSeatWindSource.y + kMarkH * seat.m_bySeatWind,
                 kSeatWindW, kMarkH);
    if (seat.m_byHandWind < 4)
        PutStuff(x + 83, y + 1, kHandWindSource.x, kHandWindSource.y + kMarkH * seat.m_byHandWind,
                 kHandWindW, kMarkH);
    const int stay = seat.m_byStayCount;
    if (stay == 0) return;
    PutStuff(x + 34, y + 1, kDealerSource.x, kDealerSource.y, kStayMarkW, kMarkH);
    if (stay <= 1) return;
    PutStuff(x + 56, y + 1, kRepeatSource.x, kRepeatSource.y, kStayMarkW, kMarkH);
    // The first stay is the dealer's own hand, so a count of 13 shows 12 repeats, as digits 1 and
    // 2 at x + 61 and x + 67. The modulo keeps it to two digits, so a count of 101 shows 0.
    const int repeats = (stay - 1) % 100;
    auto digit = [&](int at, int d) {
        PutStuff(at, y + 5, kDigitW * d, kDigitRow, kDigitW, kDigitH);
    };
    if (repeats >= 10) {
        digit(x + 61, repeats / 10);
        digit(x + 67, repeats % 10);
    } else {
        digit(x + 64, repeats);
    }
}

void CResultBoard::DrawWinningHand(const WinningHand& hand) {
    auto face = [&](int x, int y, std::uint8_t code) {
        // A code that names no tile leaves its place empty.
        if (IsValidTile(code))
            m_painter.DrawLyingFace(m_picture, x, y, static_cast<TileCode>(code));
    };
    // The two counters drift apart at a kong: it uses four hand slots but three places in the row,
    // its fourth tile lying 10 pixels higher over the middle one.
    int n = 0;    // tiles of the row
    int slot = 1; // the next hand slot
    for (int meld = 0; meld < kMaxMelds && hand.meldKinds[meld] != 0; ++meld) {
        const int kind = hand.meldKinds[meld];
        const bool kong = kind == kMeldExposedKong || kind == kMeldConcealedKong;
        // With the next slot at 21 a triple still fits in slots 21-23, while a kong would need
        // slot 24 and stops the loop.
        const int tiles = kong ? 4 : 3;
        // A meld kind outside 1-4 or one running past the slots ends the melds.
        if (kind < kMeldChow || kind > kMeldConcealedKong || slot + tiles - 1 > kLastHandSlot)
            break;
        for (int t = 0; t < 3; ++t)
            face(kMeldX + kTileWidth * (n + t), kHandY, hand.slots[slot + t]);
        if (kong) face(kMeldX + kTileWidth * (n + 1), kKongTopY, hand.slots[slot + 3]);
        n += 3;
        slot += tiles;
    }
    // The end of the list is found before drawing so that the last tile can be set apart. With
    // tiles in slots 13-17 and a zero in 18, last becomes 18 and slot 17 gets the 10-pixel gap.
    int last = slot;
    while (last <= kLastHandSlot && hand.slots[last] != 0)
        ++last;
    for (int s = slot; s < last && n < kHandPlaces; ++s, ++n) {
        const int gap = s == last - 1 ? kLastTileGap : 0;
        face(kConcealedX + kTileWidth * n + gap, kHandY, hand.slots[s]);
    }
    // Flower 5 goes to column 1 of the second row, at (535, 352). A zero code ends the list.
    for (int k = 0; k < kBoardMaxFlowers && hand.flowers[k] != 0; ++k)
        face(kFlowerX + kTileWidth * (k % kFlowersPerRow),
             kFlowerY + kFlowerRowHeight * (k / kFlowersPerRow), hand.flowers[k]);
}
