#include "table/table_overlays.h"

TableOverlays::Id TableOverlays::Show(std::unique_ptr<CImage>, CPoint, bool) { return next_++; }
CImage* TableOverlays::Picture(Id) const { return nullptr; }
void TableOverlays::Move(Id, CPoint) {}
CRect TableOverlays::Hide(Id) { return {}; }
CRect TableOverlays::Rect(Id) const { return {}; }
void TableOverlays::Paint(CDib&, const CRect&) const {}
