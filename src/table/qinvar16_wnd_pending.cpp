#include "table/qinvar16_wnd.h"

bool CQinvar16Wnd::ShowResult(const Packet&) { return true; }
bool CQinvar16Wnd::ShowAbortiveDraw(int) { return true; }
void CQinvar16Wnd::RestoreTable(const Packet&) {}
bool CQinvar16Wnd::OnPlayerIcon(const Packet&) { return true; }
