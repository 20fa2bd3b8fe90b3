// The stock icon picker's strip: seven 49 by 49 thumbnails of the stock icons side by side,
// 52 pixels apart, starting at the icon the slider shows first, with a frame around the one
// under the mouse. Geometry in strip coordinates; drawing, hit and hover are plain functions
// so that the picker only routes messages to them.
#pragma once

#include "media/dib.h"

#include <cstdlib>
#include <functional>

constexpr int kStripThumbs = 7;
constexpr int kThumbSize = 49;
constexpr int kThumbPitch = 52;
constexpr int kThumbTop = 2;
constexpr int kHoverFrameSize = 51;
constexpr int kHoverFrameWidth = 2;
constexpr COLORREF kStripBackColour = 0x898989;
constexpr COLORREF kHoverFrameColour = 0xFFFF00;

// The thumbnail's picture and the hover frame around it.
CRect ThumbRect(int thumb);
CRect HoverFrameRect(int thumb);
// Where a press or the mouse counts for the thumbnail: the picture moved right by the frame's
// width (the frame's own right and bottom edges).
CRect ThumbHitRect(int thumb);

// How many thumbnails show stock icons from `offset` on (0 to 7).
int VisibleThumbs(int offset, int iconCount);
// The first thumbnail whose hit area holds the point, -1 for none; thumbnails that show no
// stock icon are not hit.
int HitThumb(CPoint inStrip, int offset, int iconCount);
// The last strip offset: the slider runs from 0 to this.
int LastStripOffset(int iconCount);
bool IsStockIcon(int selection, int iconCount);
// The selection the picker opens with: a stock icon stays, anything else becomes a random
// stock icon (`random` gives a non-negative number); with no stock icons it stays as given.
int OpeningSelection(int selection, int iconCount, const std::function<int()>& random = std::rand);

// Draws the strip into `strip` (its whole size): the background, thumbnail i showing cell
// offset + i of `icons` (100 by 100 cells side by side) for each stock icon shown, and the
// hover frame when `hover` is a thumbnail that shows one.
void DrawIconStrip(CDib& strip, const CDib* icons, int offset, int iconCount, int hover);
