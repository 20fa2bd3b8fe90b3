#include "table/qinvar16_wnd.h"

#include "lobby/option_dlg.h"
#include "media/gif_ex.h"
#include "table/table_animator.h"
#include "table/table_painter.h"

CQinvar16Wnd::CQinvar16Wnd() : m_alive(std::make_shared<bool>(true)) {}
CQinvar16Wnd::~CQinvar16Wnd() { *m_alive = false; }
bool CQinvar16Wnd::CreateScreen(platform::Window&, const CRect&, int) { return false; }
void CQinvar16Wnd::AppendChatLine(const std::string&, COLORREF) {}
void CQinvar16Wnd::AppendText(const std::string&) {}
void CQinvar16Wnd::UpdatePoints() {}
void CQinvar16Wnd::LeaveTable(int mode) { m_nLeaveMode = mode; }
int CQinvar16Wnd::SeatUserIds(std::uint16_t[4]) const { return 0; }
std::intptr_t CQinvar16Wnd::OnMessage(const platform::Message& message) {
    return CScreenWnd::OnMessage(message);
}
void CQinvar16Wnd::InvalidateTable(const CRect&) {}
bool CQinvar16Wnd::Pause(std::uint32_t) { return *m_alive; }
bool CQinvar16Wnd::PauseScaled(std::uint32_t ms) { return Pause(static_cast<std::uint32_t>(ms * m_fGameSpeed)); }
bool CQinvar16Wnd::IsOwnAutoPlay() const { return false; }
void CQinvar16Wnd::PlayTableSound(SoundKind, const std::string&) {}
void CQinvar16Wnd::StopTableSound(const std::string&) {}
CGifEx* CQinvar16Wnd::SeatAnimation(int) { return nullptr; }
const CDrawImage& CQinvar16Wnd::GetTablePicture() const { return m_painter->Picture(); }
const CDrawImage& CQinvar16Wnd::GetScreenPicture() { return m_screen; }
CSkinButton& CQinvar16Wnd::GetButton(int) { return m_btnOption; }
void CQinvar16Wnd::OnPaint(const platform::PixelView&, const CRect&) {}
void CQinvar16Wnd::OnTimer(std::uint32_t) {}
void CQinvar16Wnd::OnMouse(const platform::MouseEvent&) {}
void CQinvar16Wnd::SendRequest(Packet* packet) { FreePacket(packet); }
int CQinvar16Wnd::RunMessageBox(CMessageBoxDlg&) { return 0; }
void CQinvar16Wnd::RunToBeMaster(CToBeMasterDlg&) {}
int CQinvar16Wnd::TrackPlayerMenu(CMenuXP&, CPoint, unsigned) { return 0; }
bool CQinvar16Wnd::OpenOptionDialog(COptionDlg&) { return false; }
CPoint CQinvar16Wnd::PointerPosition() const { return {}; }
void CQinvar16Wnd::MovePointer(CPoint) {}
std::uint32_t CQinvar16Wnd::LoadLayout() { return 0; }
void CQinvar16Wnd::OnDestroy() {}
void CQinvar16Wnd::OnCommand(int) {}
void CQinvar16Wnd::OnOptionButton() {}
void CQinvar16Wnd::OnAutoPlayButton() {}
void CQinvar16Wnd::OnExitButton() {}
void CQinvar16Wnd::OnTipsButton() {}
void CQinvar16Wnd::OnMouseMove(CPoint) {}
void CQinvar16Wnd::OnRButtonDblClk(CPoint) {}
void CQinvar16Wnd::ResetTableState() {}
void CQinvar16Wnd::SendPacket(Packet* packet, std::uint32_t) { SendRequest(packet); }
void CQinvar16Wnd::ComposeScreen(const CRect&) {}
