#include "table/table_painter.h"

#include "table/table_host.h"

CTablePainter::CTablePainter(CTableHost& host, CQinvarUser* seats, const TableSheets& sheets)
    : m_host(host), m_seats(seats), m_sheets(sheets) {}
CTablePainter::~CTablePainter() = default;
bool CTablePainter::Create() { return m_picture.Create(640, 480); }
void CTablePainter::Seed(std::uint32_t seed) { m_random = seed ? seed : 1; }
std::uint32_t CTablePainter::Random() { return m_random = m_random * 1103515245u + 12345u; }
void CTablePainter::MakeTableBackground() {}
CRect CTablePainter::RestoreBackground(int x, int y, int cx, int cy) { return {x, y, x + cx, y + cy}; }
CRect CTablePainter::GetTileSourceRect(int, TileCode, bool) { return {}; }
CRect CTablePainter::DrawTile(int, int, int, int, TileCode, bool) { return {}; }
CRect CTablePainter::DrawSmallTile(int, int, int, TileCode) { return {}; }
void CTablePainter::DrawLyingFace(CDib&, int, int, TileCode) const {}
void CTablePainter::LayoutHand(int, bool) {}
CPoint CTablePainter::SlotPosition(int, int) const { return {}; }
CRect CTablePainter::SlotRect(int, int) const { return {}; }
void CTablePainter::RedrawHand(std::uint16_t, bool, bool) {}
void CTablePainter::DrawNewestTile(std::uint16_t, TileCode, int) {}
void CTablePainter::ClearNewestTile() {}
void CTablePainter::DrawHandRange(int, int) {}
void CTablePainter::LowerHandTile(int) {}
void CTablePainter::LiftHandTile(int) {}
void CTablePainter::MarkChowForbidden() {}
void CTablePainter::DrawWall() {}
void CTablePainter::TakeWallFront(int, bool) {}
void CTablePainter::TakeWallBack(bool) {}
bool CTablePainter::SetWall(int, int, int, int, int, int) { return false; }
void CTablePainter::AddToDiscardPool(TileCode) {}
void CTablePainter::RemoveLastDiscard() {}
void CTablePainter::LayOutWallRest(const TileCode*, int) {}
void CTablePainter::AddFlower(std::uint16_t, TileCode) {}
void CTablePainter::DrawFlowers(int) {}
void CTablePainter::ShowLastDiscard(std::uint16_t, TileCode) {}
void CTablePainter::MarkTurnSeat(std::uint16_t) {}
void CTablePainter::MarkListening(std::uint16_t) {}
bool CTablePainter::SetSeatWinds(const std::uint32_t[4]) { return true; }
void CTablePainter::DrawSeatPanel(int) {}
CRect CTablePainter::PanelRect(int) const { return {}; }
void CTablePainter::ShowRoundIndicator(int value) { m_roundIndicator = value; }
void CTablePainter::DrawCountdown(int) {}
void CTablePainter::ShowTileRow(const TileCode[6]) {}
bool CTablePainter::ShowDrawSlot() { return true; }
int CTablePainter::SeatOfUser(std::uint16_t) const { return -1; }
