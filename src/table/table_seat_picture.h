// A seat's picture as the table shows it: the lobby's picture by icon type (seat_picture.h),
// with the table's own rules over it. A computer player always shows its own strip cell
// (N+5 to N+8 by its user id), whatever icon type the seat carries; a picture that cannot be
// drawn, of any type, shows the one placeholder cell N+4; a person playing automatically gets
// the auto-play badge over the picture (over an animation as the control's overlay).
#pragma once

#include "room/seat_picture.h"

class CImage;

// Where the auto-play badge lies on the picture, if anywhere.
enum class AutoPlayBadge {
    None,   // the result board's pictures
    Centre, // the own seat's panel, and any panel while the result board shows
    Corner, // the other seats' panels
};

// The badge: a 27 x 29 block of the stuff sheet at (187, 0), keyed.
constexpr CRect kAutoPlayBadgeSource{187, 0, 187 + 27, 0 + 29};
constexpr CPoint kAutoPlayBadgeCentre{36, 35};
constexpr CPoint kAutoPlayBadgeCorner{0, 71};
// The strip cells of the computer players follow the placeholders: N + (id - 0xFFF7).
constexpr int kFirstComputerCell = 5;

// Draws `seat`'s picture into the 100 x 100 block at `place` of `target` (an animation moved
// to `animationPlace`), the badge taken from `stuff` where `badge` says.
SeatPictureResult DrawTableSeatPicture(CDib& target, CPoint place, const CQinvarUser& seat,
                                       CGifEx* animation, const CRect& animationPlace,
                                       const CImage* stuff, AutoPlayBadge badge);
