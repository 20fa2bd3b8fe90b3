// The value forms of the skin description and the per-dialog skin files, and the geometry
// they drive: integers, rectangles x,y,w,h, colours RRGGBB, anchored positions
// anchor,x,y,w,h, and the hit rectangles of the border drag areas.
//
// Numbers come from files anyone can edit, so every computation runs in 64 bits and every
// result is kept within the range of int.
#pragma once

#include "platform/core/wintypes.h"

#include <string>
#include <vector>

// The text-to-integer rule: blanks skipped, an optional sign, digits up to the first other
// character ("12ab" is 12); no digits give 0; values beyond int are held at its limits.
int SkinTextToInt(const std::string& text);

// x,y,w,h as (x, y, x + w, y + h); missing items count 0, an empty text gives (0, 0, 0, 0).
CRect ParseSkinRect(const std::string& text);

// RRGGBB, either case; any other length, or a character that is no hexadecimal digit, gives
// the default.
COLORREF ParseSkinColor(const std::string& text, COLORREF defaultColour);

// Where an anchored control goes in a client of cx by cy: (left, top, width, height) packed
// as a rectangle (left, top, left + width, top + height). False for an anchor outside 1-14,
// which leaves the control where it is.
bool ComputeAnchorRect(int anchor, int x, int y, int w, int h, int cx, int cy, CRect& out);

// The frame types of a composed skin.
constexpr int kSkinEightPiece = 1;
constexpr int kSkinVertical = 2;
constexpr int kSkinHorizontal = 3;

// The hit rectangle of border drag area `area` (1-8) as read (left x, top y, right x + w,
// bottom y + h) for a client of cx by cy; the empty rectangle for an area not used by the
// skin type, or whose right and bottom are both 0.
CRect ComputeResizeHitRect(int skinType, int area, const CRect& read, int cx, int cy);

// The border code (HTTOPLEFT ... HTBOTTOM) of a drag area of the skin type; 0 for none.
int ResizeAreaHitCode(int skinType, int area);

// A value is a colour below this; at or above it means "no colour".
constexpr COLORREF kSkinNoColour = 0xFF000000u;
