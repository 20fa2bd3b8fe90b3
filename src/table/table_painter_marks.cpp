// Marks over the table: flowers, the last-discard panel, the turn mark, the listen marks, the
// round indicator and the countdown.
#include "table/table_painter.h"

#include "table/hand_ops.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_sounds.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr CRect kLastDiscardFrame{0, 86, 57, 86 + 77};
// Offsets inside the panel, added to its corner in `ShowLastDiscard`.
constexpr CPoint kLastDiscardFace{13, 26};
constexpr CPoint kLastDiscardWind{5, 3};
constexpr CSize kWindMark{15, 17};
// Each arrow has the size of its seat's `kTurnMark` rectangle. `MarkTurnSeat` saves just that
// rectangle, so a larger arrow would leave remains behind.
constexpr CRect kTurnArrow[4] = {
    {0, 53, 16, 84}, {32, 53, 63, 69}, {16, 53, 32, 84}, {32, 69, 63, 85}};
constexpr CRect kListenBarAcross{107, 41, 107 + 67, 41 + 12};
constexpr CRect kListenBarAlong{204, 52, 204 + 10, 52 + 58};
constexpr CRect kRoundFrame{63, 53, 63 + 46, 53 + 46};
// Positions in the table picture, not in the frame: the tens stand above the units.
constexpr CPoint kRoundGlyphs[2] = {{595, 349}, {595, 369}};
constexpr CSize kRoundGlyph{18, 14};
constexpr CRect kCountdownBack{168, 122, 168 + 46, 122 + 39};
constexpr CSize kCountdownDigit{14, 19};
constexpr int kCountdownDigitsX = 401, kCountdownDigitsY = 275;
constexpr int kCountdownMax = 99;

CRect Sized(CPoint at, CSize size) {
    return {at.x, at.y, at.x + size.cx, at.y + size.cy};
}

} // namespace

// Slot `index` shows element `index + 1` of the record. The seat is not checked here, so callers
// must pass 0-3.
void CTablePainter::DrawFlower(int seat, int index) {
    const CPoint p = table_layout::FlowerSlot(seat, index);
    Invalidate(DrawSmallTile(seat, p.x, p.y, m_seats[seat].m_byFlowers[index + 1]));
}

void CTablePainter::AddFlower(std::uint16_t userId, TileCode tile) {
    const int seat = SeatOfUser(userId);
    if (seat < 0) return;
    CQinvarUser& user = m_seats[seat];
    if (!AddFlowerTile(user, tile)) return;
    // The new flower belongs beneath the earlier ones in this column, so the whole column is drawn
    // again.
    if (seat == 1) {
        DrawFlowers(seat);
        return;
    }
    // The count already includes the new flower: the third one gives slot 2.
    DrawFlower(seat, user.m_byFlowerCount - 1);
}

void CTablePainter::DrawFlowers(int seat) {
    if (!ValidSeat(seat)) return;
    const int count = std::min<int>(m_seats[seat].m_byFlowerCount, table_layout::kFlowerSlots);
    // The right seat's column grows upward: the earlier flowers lie on top of the later ones.
    if (seat == 1) {
        for (int i = count - 1; i >= 0; --i)
            DrawFlower(seat, i);
        return;
    }
    for (int i = 0; i < count; ++i)
        DrawFlower(seat, i);
}

// The saved patch doubles as the sign that a panel is showing, so a second call does nothing. The
// pool is redrawn after the paste, which would otherwise wipe out tiles added meanwhile.
void CTablePainter::HideLastDiscard() {
    if (!m_lastDiscardSaved) return;
    const CPoint at = table_layout::kLastDiscardPos[m_lastDiscardSeat];
    m_picture.Paste(m_lastDiscardSaved.get(), at.x, at.y);
    m_lastDiscardSaved.reset();
    // Discards went into the pool while the panel lay over it.
    const CRect area =
        Sized(at, {table_layout::kLastDiscardWidth, table_layout::kLastDiscardHeight});
    RedrawPoolIn(area);
    Invalidate(area);
}

void CTablePainter::ShowLastDiscard(std::uint16_t userId, TileCode tile) {
    // The old panel goes first, or the crop below could save it as background. Id 0 or an unknown
    // user therefore just hides the panel.
    HideLastDiscard();
    if (userId == 0) return;
    const int seat = SeatOfUser(userId);
    if (seat < 0) return;
    m_lastDiscardSeat = seat;
    m_lastDiscardUser = userId;
    m_lastDiscardTile = tile;
    const CPoint at = table_layout::kLastDiscardPos[seat];
    m_lastDiscardSaved.reset(m_picture.Crop(at.x, at.y, table_layout::kLastDiscardWidth,
                                            table_layout::kLastDiscardHeight));
    Put(m_sheets.stuff, at.x, at.y, kLastDiscardFrame);
    DrawLyingFace(m_picture, at.x + kLastDiscardFace.x, at.y + kLastDiscardFace.y, tile);
    const int wind = m_seats[seat].m_bySeatWind;
    // Wind 2, for example, is read from y = 53 + 17 * 2 = 87; a value of 4 or more gets no mark.
    if (wind < 4)
        Put(m_sheets.stuff, at.x + kLastDiscardWind.x, at.y + kLastDiscardWind.y,
            Sized({149, 53 + kWindMark.cy * wind}, kWindMark));
    Invalidate(Sized(at, {table_layout::kLastDiscardWidth, table_layout::kLastDiscardHeight}));
    if (!m_host.Sounds().putCard.empty())
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().putCard);
}

// Puts back what lay under the old arrow before saving what lies under the new one. A user without
// a seat, id 0 included, leaves no arrow showing.
void CTablePainter::MarkTurnSeat(std::uint16_t userId) {
    if (m_turnSaved && ValidSeat(m_turnSeat)) {
        const CRect& r = table_layout::kTurnMark[m_turnSeat];
        m_picture.Paste(m_turnSaved.get(), r.left, r.top);
        Invalidate(r);
    }
    m_turnSaved.reset();
    m_turnSeat = -1;
    const int seat = SeatOfUser(userId);
    if (seat < 0) return;
    const CRect& r = table_layout::kTurnMark[seat];
    m_turnSaved.reset(m_picture.Crop(r.left, r.top, r.Width(), r.Height()));
    m_turnSeat = seat;
    Put(m_sheets.stuff, r.left, r.top, kTurnArrow[seat]);
    Invalidate(r);
}

// Saves nothing beneath the bar, unlike the turn mark. Seats 0 and 2 get the horizontal bar, 1 and
// 3 the vertical one.
void CTablePainter::MarkListening(std::uint16_t userId) {
    const int seat = SeatOfUser(userId);
    if (seat < 0) return;
    const CPoint at = table_layout::kListenMarkPos[seat];
    Invalidate(Put(m_sheets.stuff, at.x, at.y, seat % 2 == 0 ? kListenBarAcross : kListenBarAlong));
}

void CTablePainter::ShowRoundIndicator(int value) {
    m_roundIndicator = value;
    const CRect& frame = table_layout::kRoundIndicator;
    // The frame and glyphs are drawn keyed, so earlier digits would show through without this.
    RestoreBackground(frame);
    Put(m_sheets.stuff, frame.left, frame.top, kRoundFrame);
    // Only the last two digits count: 23 gives 2 and 3, read from x = 57 + 18 = 75 and 57 + 36 =
    // 93, while 10 shows its 1 alone.
    const int digits[2] = {value / 10 % 10, value % 10};
    for (int i = 0; i < 2; ++i) {
        if (digits[i] < 1) continue; // no glyph for 0
        Put(m_sheets.stuff, kRoundGlyphs[i].x, kRoundGlyphs[i].y,
            Sized({57 + kRoundGlyph.cx * (digits[i] - 1), 100}, kRoundGlyph));
    }
    Invalidate(frame);
}

// Zero or less only clears the box.
void CTablePainter::DrawCountdown(int seconds) {
    const CRect& box = table_layout::kCountdownBox;
    RestoreBackground(box);
    if (seconds > 0) {
        Put(m_sheets.stuff, box.left, box.top, kCountdownBack);
        char text[4];
        // The cap keeps the text at two digits, which the loop below relies on: 7 becomes "07",
        // read from y = 0 and 19 * 7 = 133, and 120 shows as 99.
        std::snprintf(text, sizeof text, "%02d", std::min(seconds, kCountdownMax));
        for (int i = 0; i < 2; ++i)
            Put(m_sheets.stuff, kCountdownDigitsX + kCountdownDigit.cx * i, kCountdownDigitsY,
                Sized({430, kCountdownDigit.cy * (text[i] - '0')}, kCountdownDigit));
    }
    Invalidate(box);
}
