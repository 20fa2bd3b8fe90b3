// A seat's picture: what the waiting room and the options dialog's kick page show for a
// player, by the seat record's icon type, in a 100 x 100 block.
//
//   0 to N-1            the stock icon, cell `type` of the stock-icon strip
//   252                 the avatar code composed by the program's avatar composer
//   253                 the picture bytes (a JPEG as a rule), their top-left 100 x 100 block
//   254                 the picture bytes played by the caller's animation control
//   101 to 100+D        the default animation [DefaultAnim] AnimFile<type-100> of the
//                       program data, from the resource package, in the animation control
//   anything else, or a step above that fails: the strip's placeholder cell N+1 (252),
//   N+2 (253, 254) or N+4 (every other type).
//
// Picture bytes come from other players. Before anything is decoded their declared size is
// read and checked: a picture that is not one, is cut short, declares a side above
// kMaxSeatPictureSide, or (animated) holds frames of more than kMaxSeatAnimationPixels pixels
// together gives the placeholder and allocates nothing of that size.
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>

class CDib;
class CGifEx;
class CQinvarUser;

constexpr int kSeatPictureSize = 100;
constexpr int kMaxSeatPictureSide = 1024;
constexpr std::int64_t kMaxSeatAnimationPixels = 4 * 1024 * 1024;
// What shows where not even the placeholder cell can be drawn (no strip).
constexpr COLORREF kSeatPictureBlank = RGB(0xC0, 0xC0, 0xC0);

enum class SeatPictureKind { Stock, Avatar, Still, Animation, Placeholder };

struct SeatPictureResult {
    SeatPictureKind kind = SeatPictureKind::Placeholder;
    int cell = -1; // the strip cell drawn (stock icon or placeholder); -1 when none was
};

// Draws the record's picture into the 100 x 100 block at `place` of `target`. An animated
// picture is loaded into `animation` (none: the placeholder), moved to `animationPlace`,
// started and shown; every other kind leaves the animation stopped and hidden.
SeatPictureResult DrawSeatPicture(CDib& target, CPoint place, const CQinvarUser& record,
                                  CGifEx* animation, const CRect& animationPlace);

// The picture's size as its header declares it (BMP, GIF logical screen, JPEG frame, PNG);
// false for anything else or a header cut short.
bool ReadDeclaredPictureSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
// Whether a seat may decode these picture bytes: a known format whose declared size (and, for
// a GIF, every frame's and all frames' together) is within the seat limits.
bool IsSeatPictureAcceptable(const std::uint8_t* data, std::size_t size);
