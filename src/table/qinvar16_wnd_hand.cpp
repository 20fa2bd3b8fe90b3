#include "table/qinvar16_wnd.h"

bool CQinvar16Wnd::DealWall(int, int, int) { return true; }
bool CQinvar16Wnd::ShowOwnDeal(const TileCode[17]) { return true; }
bool CQinvar16Wnd::ReplaceDealFlowers(const Packet&) { return true; }
bool CQinvar16Wnd::ReplaceFlowers(const Packet&) { return true; }
void CQinvar16Wnd::ShowLabel(const std::string&) {}
void CQinvar16Wnd::StartTileDrag(int, CPoint) {}
void CQinvar16Wnd::OnDragMove(CPoint) {}
void CQinvar16Wnd::EndTileDrag() {}
