// CTableAnimator::RollDice: three dice thrown from the roller's edge of the roll area, bouncing
// off each other and the area's edges in 20 ms frames, then lying on their faces beside the
// box with their total.
#include "table/table_animator.h"

#include "media/dib.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sounds.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDice = 3;
constexpr int kDieW = 19, kDieH = 24;
// Face f (0-5) of a die is at (19 f, row) of the stuff sheet, in one of two rows.
constexpr int kDieRows[2] = {302, 326};
constexpr std::uint32_t kFrameMs = 20;
// The server names the roll's length in whole seconds (a byte allows over four minutes, all of
// which the table would stand still for): a roll is cut at ten seconds, longer than any roll of
// three dice a player waits through, and short enough that a hostile length holds up no hand.
constexpr std::uint32_t kLongestRollMs = 10000;
constexpr int kMinSpeed = 8, kSpeedRange = 10; // 8-17 px a frame
constexpr CSize kWindTileSize{30, 44};
// The total: its box and two 14x19 digits from the stuff sheet.
constexpr CPoint kTotalBoxSource{168, 122};
constexpr int kDigitW = 14, kDigitH = 19, kDigitColumn = 430;
constexpr CPoint kFirstDigitInBox{549 - 541, 356 - 346};

// The first die's place by seat (bottom, right, top, left) in each area, and where the other
// two lie from it.
constexpr CPoint kFirstDieLarge[4] = {{301, 316}, {513, 146}, {301, 0}, {108, 146}};
constexpr CPoint kFirstDieSmall[4] = {{301, 285}, {452, 168}, {301, 74}, {169, 168}};
constexpr CPoint kOtherDice[4][2] = {
    {{19, 0}, {9, -24}}, {{0, 24}, {-19, 12}}, {{19, 0}, {9, 24}}, {{0, 24}, {19, 12}}};

// How far two spans [a, a + an) and [b, b + bn) overlap (0 or less: not at all).
int Overlap(int a, int an, int b, int bn) {
    return std::min(a + an, b + bn) - std::max(a, b);
}

// Keeps a die's coordinate inside [low, high - size], turning its speed back inwards.
void KeepInside(int& pos, int& speed, int size, int low, int high) {
    if (pos < low) {
        pos = low;
        speed = std::abs(speed);
    } else if (pos + size > high) {
        pos = high - size;
        speed = -std::abs(speed);
    }
}

} // namespace

struct CTableAnimator::DiceRoll {
    CRect area;
    int x[kDice] = {}, y[kDice] = {};
    int vx[kDice] = {}, vy[kDice] = {};
};

bool CTableAnimator::RollDice(int seat, const int faces[3], std::uint32_t durationMs,
                              bool largeArea, bool animate) {
    if (seat < 0 || seat > 3 || !faces) return true;
    // Dice of an earlier roll still lying on the table go with the area.
    HideOverlay(m_diceOverlay);
    HideOverlay(m_diceTotalOverlay);
    m_diceOverlay = m_diceTotalOverlay = 0;

    DiceRoll roll;
    roll.area = largeArea ? table_layout::kRollAreaLarge : table_layout::kRollAreaSmall;
    m_host.InvalidateTable(m_painter.RestoreBackground(roll.area));
    m_diceOverlay = ShowTableCrop(roll.area);
    PlaceDice(roll, seat);

    const TableSounds& sounds = m_host.Sounds();
    if (animate) {
        m_host.PlayTableSound(kSoundEffect, sounds.dice);
        for (int i = 0; i < kDice; ++i) {
            roll.vx[i] = (kMinSpeed + RandomBelow(kSpeedRange)) * (RandomBelow(2) ? 1 : -1);
            roll.vy[i] = (kMinSpeed + RandomBelow(kSpeedRange)) * (RandomBelow(2) ? 1 : -1);
        }
        const std::uint32_t rollMs = std::min(durationMs, kLongestRollMs);
        for (std::uint32_t elapsed = 0; elapsed < rollMs; elapsed += kFrameMs) {
            StepDice(roll);
            m_host.InvalidateTable(roll.area);
            if (!m_host.Pause(kFrameMs)) return false;
        }
    }
    if (largeArea) MoveDiceOffWindTiles(roll);

    // The dice come to rest on a picture of their own that lets the table show around them,
    // so that what the table draws in the area later is seen beside them.
    HideOverlay(m_diceOverlay);
    m_diceOverlay = ShowKeyedCanvas(roll.area);
    bool allValid = true;
    for (int i = 0; i < kDice; ++i) {
        const bool valid = faces[i] >= 1 && faces[i] <= 6;
        if (valid) DrawDie(roll, i, faces[i] - 1, RandomBelow(2));
        allValid = allValid && valid;
    }
    m_host.InvalidateTable(roll.area);
    // A total of faces the dice cannot show would be a wrong number: none is shown then.
    if (allValid) ShowDiceTotal(faces[0] + faces[1] + faces[2]);

    // The dice lie on the table until the table repaints their place, as the total does.
    m_host.Overlays().LeaveUntilRepainted(m_diceOverlay);
    m_host.Overlays().LeaveUntilRepainted(m_diceTotalOverlay);
    m_host.StopTableSound(sounds.dice);
    m_host.PlayTableSound(kSoundEffect, sounds.stop);
    return m_host.Pause(100);
}

void CTableAnimator::PlaceDice(DiceRoll& roll, int seat) {
    const CPoint first =
        roll.area == table_layout::kRollAreaLarge ? kFirstDieLarge[seat] : kFirstDieSmall[seat];
    roll.x[0] = first.x;
    roll.y[0] = first.y;
    for (int i = 1; i < kDice; ++i) {
        roll.x[i] = first.x + kOtherDice[seat][i - 1].x;
        roll.y[i] = first.y + kOtherDice[seat][i - 1].y;
    }
    for (int i = 0; i < kDice; ++i) {
        m_diceX[i] = roll.x[i];
        m_diceY[i] = roll.y[i];
    }
}

void CTableAnimator::StepDice(DiceRoll& roll) {
    for (int i = 0; i < kDice; ++i)
        DrawDie(roll, i, 0, -1);
    for (int i = 0; i < kDice; ++i) {
        roll.x[i] += roll.vx[i];
        roll.y[i] += roll.vy[i];
        // Bounce off the other dice where they lie now: back out by the overlap along the
        // axis that overlaps less, that speed reversed.
        for (int j = 0; j < kDice; ++j) {
            if (j == i) continue;
            const int ox = Overlap(roll.x[i], kDieW, roll.x[j], kDieW);
            const int oy = Overlap(roll.y[i], kDieH, roll.y[j], kDieH);
            if (ox <= 0 || oy <= 0) continue;
            if (ox <= oy) {
                roll.x[i] += roll.vx[i] > 0 ? -ox : ox;
                roll.vx[i] = -roll.vx[i];
            } else {
                roll.y[i] += roll.vy[i] > 0 ? -oy : oy;
                roll.vy[i] = -roll.vy[i];
            }
        }
        KeepInside(roll.x[i], roll.vx[i], kDieW, roll.area.left, roll.area.right);
        KeepInside(roll.y[i], roll.vy[i], kDieH, roll.area.top, roll.area.bottom);
        m_diceX[i] = roll.x[i];
        m_diceY[i] = roll.y[i];
    }
    for (int i = 0; i < kDice; ++i)
        DrawDie(roll, i, RandomBelow(6), RandomBelow(2));
}

void CTableAnimator::MoveDiceOffWindTiles(DiceRoll& roll) {
    for (int i = 0; i < kDice; ++i) {
        for (const CPoint& tile : table_layout::kWindTilePos) {
            const int ox = Overlap(roll.x[i], kDieW, tile.x, kWindTileSize.cx);
            const int oy = Overlap(roll.y[i], kDieH, tile.y, kWindTileSize.cy);
            if (ox <= 0 || oy <= 0) continue;
            // Off the tile along the axis that overlaps less, on the side of the die's centre,
            // or on the other side where that would leave the area.
            int& pos = ox <= oy ? roll.x[i] : roll.y[i];
            const int size = ox <= oy ? kDieW : kDieH;
            const int start = ox <= oy ? tile.x : tile.y;
            const int length = ox <= oy ? kWindTileSize.cx : kWindTileSize.cy;
            const int low = ox <= oy ? roll.area.left : roll.area.top;
            const int high = ox <= oy ? roll.area.right : roll.area.bottom;
            const int before = start - size, after = start + length;
            const bool towardsBefore = 2 * pos + size < 2 * start + length;
            if (towardsBefore)
                pos = before >= low ? before : after;
            else
                pos = after + size <= high ? after : before;
        }
        m_diceX[i] = roll.x[i];
        m_diceY[i] = roll.y[i];
    }
}

// Draws face `face` of the row `row` (0 or 1) at the die's place; row -1 erases the die.
void CTableAnimator::DrawDie(DiceRoll& roll, int die, int face, int row) {
    CImage* picture = m_host.Overlays().Picture(m_diceOverlay);
    if (!picture) return;
    const int dx = roll.x[die] - roll.area.left, dy = roll.y[die] - roll.area.top;
    if (row < 0) {
        picture->Blt(&m_painter.Picture(), dx, dy, roll.x[die], roll.y[die], kDieW, kDieH);
        return;
    }
    Blit(picture, m_sheets.stuff, dx, dy, kDieW * face, kDieRows[row], kDieW, kDieH);
}

void CTableAnimator::ShowDiceTotal(int total) {
    const CRect box = table_layout::kDiceTotalBox;
    m_diceTotalOverlay = ShowKeyedCanvas(box);
    CImage* picture = m_host.Overlays().Picture(m_diceTotalOverlay);
    Blit(picture, m_sheets.stuff, 0, 0, kTotalBoxSource.x, kTotalBoxSource.y, box.Width(),
         box.Height());
    const int digits[2] = {total / 10 % 10, total % 10};
    for (int i = 0; i < 2; ++i)
        Blit(picture, m_sheets.stuff, kFirstDigitInBox.x + kDigitW * i, kFirstDigitInBox.y,
             kDigitColumn, kDigitH * digits[i], kDigitW, kDigitH);
    m_host.InvalidateTable(box);
}
