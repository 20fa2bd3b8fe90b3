// The look of the plain controls the skinned ones fall back on where a skin gives nothing:
// the system colours, and the 3-D edges drawn from them.
#pragma once

#include "media/dc.h"

namespace syscolors {
constexpr COLORREF kWindowText = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kWindow = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBtnText = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kGrayText = RGB(0x6D, 0x6D, 0x6D);
constexpr COLORREF kBtnFace = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kActiveBorder = RGB(0xB4, 0xB4, 0xB4);
constexpr COLORREF k3dHighlight = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF k3dLight = RGB(0xE3, 0xE3, 0xE3);
constexpr COLORREF k3dShadow = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF k3dDarkShadow = RGB(0x69, 0x69, 0x69);
// A colour argument at or above this was not given: the system colour stands in.
constexpr COLORREF kNotGiven = 0x01000000;
} // namespace syscolors

// A one-pixel ring just inside r: top and left in one colour, bottom and right in the other.
void DrawRing(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight);

// The two-pixel 3-D edge just inside r, raised (lit from the top left) or sunken.
void Draw3dEdge(CDC& dc, const CRect& r, bool raised);
