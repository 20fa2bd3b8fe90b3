// CMemoryDC: the double buffer of paint handlers. Built over the DC being painted, it is a DC
// of its own over an off-screen buffer the size of the painted area, with its origin set so
// that drawing at the target's logical coordinates lands in the buffer; when it is destroyed
// the buffer is copied to the same place of the target in one blit. A screen's paint handler
// builds one over its window surface, draws its canvas and its controls into it and lets the
// destructor bring the frame to the window.
//
// Without a buffer (no target, an empty area, or no memory for the buffer) the drawing goes
// nowhere and nothing is copied.
#pragma once

#include "media/dc.h"
#include "media/dib.h"

class CMemoryDC : public CDC {
public:
    // The area is *area when given, else the target's clip box. The buffer starts as a copy of
    // the target's area with copyBackground, else filled with the target's background colour.
    explicit CMemoryDC(CDC* target, const CRect* area = nullptr, bool copyBackground = false);
    ~CMemoryDC() override;

    // The painted area in the target's logical coordinates.
    const CRect& GetArea() const { return area_; }

private:
    CDC* target_;
    CRect area_;
    CImage buffer_;
};
