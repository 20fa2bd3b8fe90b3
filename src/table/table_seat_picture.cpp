/*
 * Draws one seat's picture for the table, then lays the auto-play badge over it. The picture comes
 * from the icon strip for a computer player and from the lobby's drawing for a person, with the
 * strip's placeholder cell as the fallback. The kind of picture drawn then decides how the badge
 * is applied: painted into the target over a still picture, or handed to the animation control as
 * an overlay.
 */
#include "table/table_seat_picture.h"

#include "media/dib.h"
#include "media/gif_ex.h"
#include "room/seat_record.h"
#include "skin/stock_icons.h"

#include <cstdint>

namespace {

// Subtracted from a computer's user id to give its cell after the icons: 0xFFFC gives N+5, 0xFFFF
// gives N+8.
constexpr std::uint16_t kComputerCellBase = 0xFFF7;

// Copies strip cell `cell` into the block, or fills it blank when the strip has no such cell.
SeatPictureResult StripCell(CDib& target, CPoint place, int cell) {
    SeatPictureResult result;
    const CImage* strip = StockIconStrip();
    // The whole cell must lie inside the strip: cell 12 needs a width of 13 * 100 = 1300. The sum
    // is done in 64 bits so a huge cell number cannot wrap and pass.
    const bool drawable =
        strip && strip->IsValid() && g_nIconCount >= 0 && strip->GetHeight() >= kSeatPictureSize &&
        (static_cast<std::int64_t>(cell) + 1) * kSeatPictureSize <= strip->GetWidth();
    if (!drawable) {
        target.FillRect(place.x, place.y, kSeatPictureSize, kSeatPictureSize, kSeatPictureBlank);
        return result;
    }
    target.Blt(strip, place.x, place.y, cell * kSeatPictureSize, 0, kSeatPictureSize,
               kSeatPictureSize);
    // Set only when a cell was really drawn; after a blank fill it keeps its default.
    result.cell = cell;
    return result;
}

// The picture without the badge: a computer's own cell, else the lobby's picture with every
// placeholder made the table's one.
SeatPictureResult DrawPicture(CDib& target, CPoint place, const CQinvarUser& seat,
                              CGifEx* animation, const CRect& animationPlace) {
    if (seat.IsComputer()) {
        // The control may still be playing the picture of a person who sat here before, and would
        // cover the still cell.
        if (animation) {
            animation->Stop();
            animation->Show(false);
        }
        return StripCell(target, place, g_nIconCount + (seat.m_wUserID - kComputerCellBase));
    }
    const SeatPictureResult result =
        DrawSeatPicture(target, place, seat, animation, animationPlace);
    if (result.kind != SeatPictureKind::Placeholder) return result;
    return StripCell(target, place, g_nIconCount + kPlaceholderOther);
}

// `None` also gets the corner offset, but it is never used, since no badge is drawn then.
CPoint BadgeOffset(AutoPlayBadge badge) {
    return badge == AutoPlayBadge::Centre ? kAutoPlayBadgeCentre : kAutoPlayBadgeCorner;
}

} // namespace

SeatPictureResult DrawTableSeatPicture(CDib& target, CPoint place, const CQinvarUser& seat,
                                       CGifEx* animation, const CRect& animationPlace,
                                       const CImage* stuff, AutoPlayBadge badge) {
    const SeatPictureResult result = DrawPicture(target, place, seat, animation, animationPlace);
    const bool badged = badge != AutoPlayBadge::None && seat.IsHuman() && seat.m_nAutoPlay != 0 &&
                        stuff && stuff->IsValid();
    const CRect& source = kAutoPlayBadgeSource;
    const CPoint offset = BadgeOffset(badge);
    // The badge goes on after the picture, which would otherwise paint over it. The corner badge
    // ends at 71 + 29 = 100, flush with the picture's bottom edge.
    if (result.kind != SeatPictureKind::Animation) {
        if (badged)
            target.BltTransparent(stuff, place.x + offset.x, place.y + offset.y, source.left,
                                  source.top, source.Width(), source.Height(), CLR_SKIN_KEY);
        return result;
    }
    // Over an animation the badge is the control's overlay, its key pixels the holes.
    if (!animation) return result;
    CDib layer;
    // Without a badge, or without memory for its layer, the overlay is cleared so that an earlier
    // badge does not stay on the animation.
    if (!badged || !layer.Create(source.Width(), source.Height())) {
        animation->SetBackground(nullptr, 0, 0, 0, 0);
        return result;
    }
    layer.Blt(stuff, 0, 0, source.left, source.top, source.Width(), source.Height());
    // The offset is passed without `place`, unlike the still picture's, because the overlay is
    // positioned within the control.
    animation->SetBackground(&layer, offset.x, offset.y, source.Width(), source.Height());
    return result;
}
