// Bitmap helpers of the utility module: a sub-picture, colour replacement, a two-colour mask
// and the window region of a picture's opaque pixels. A CDib stands in for the device bitmap
// the helpers took on the system the program was written for.
#pragma once

#include "media/dib.h"
#include "platform/gfx/region.h"

#include <memory>

// A new image (the caller owns it) holding the rectangle (x, y, cx, cy) of the bitmap; null
// when the rectangle reaches beyond the bitmap on any side (x + cx past its width, y + cy
// past its height, or a negative x or y), is empty, or the bitmap holds no pixels.
CImage* CopyBitmapRect(const CDib* bitmap, int x, int y, int cx, int cy);

// Every pixel equal to the colour becomes the new colour. A colour of CLR_NO_COLOR or above
// matches no pixel. False for a bitmap without pixels.
bool ReplaceBitmapColor(CDib* bitmap, COLORREF colour, COLORREF newColour);

// Every pixel becomes white where it equals the colour and black elsewhere. False for a
// bitmap without pixels.
bool MakeBitmapMask(CDib* bitmap, COLORREF colour);

// The region of every pixel whose colour is not the transparent colour; null for a bitmap
// without pixels. The runs of each row are gathered in blocks of 2000 rectangles, each block
// joined to the region built so far.
std::unique_ptr<platform::Region> BitmapToRegion(const CDib* bitmap, COLORREF transparent);
