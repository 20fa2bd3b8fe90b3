#include "table/qinvar16_wnd.h"

int CQinvar16Wnd::OnPacket(Packet*) { return 1; }
void CQinvar16Wnd::ProcessQueue() {}
bool CQinvar16Wnd::RunCommand(const Packet&) { return false; }
void CQinvar16Wnd::RunLeaveTail() {}
void CQinvar16Wnd::ReleaseHold() {}
void CQinvar16Wnd::LowerHold() {}
void CQinvar16Wnd::AddChatLine(const Packet&) {}
void CQinvar16Wnd::AddNoticeLine(COLORREF, const std::string&) {}
