/*
 * Redirects drawing into a buffer that the destructor blits back; target_ is a plain pointer, so
 * the target must outlive this object.
 */
#include "media/memory_dc.h"

CMemoryDC::CMemoryDC(CDC* target, const CRect* area, bool copyBackground) : target_(target) {
    if (!target_) return;
    area_ = area ? *area : target_->GetClipBox();
    if (area_.IsRectEmpty() || !buffer_.Allocate(area_.Width(), area_.Height())) return;
    Attach(buffer_.View());
    // With an area starting at (100, 50), logical point (100, 50) becomes buffer pixel (0, 0).
    SetWindowOrg(area_.left, area_.top);
    SetBkColor(target_->GetBkColor());
    if (copyBackground) {
        BitBlt(area_.left, area_.top, area_.Width(), area_.Height(), target_, area_.left,
               area_.top);
    } else {
        FillSolidRect(area_, target_->GetBkColor());
    }
}

CMemoryDC::~CMemoryDC() {
    if (!target_ || !buffer_.IsValid()) return;
    target_->BitBlt(area_.left, area_.top, area_.Width(), area_.Height(), this, area_.left,
                    area_.top);
}
