// Members of the main dialog whose owners have not landed yet: each does nothing until its
// own file defines it, and its owner then deletes its line here.
#include "shell/main_dialog.h"

#include "platform/ui/window_messages.h"

// clang-format off

// Until the controls land.
std::uint32_t CQinvar16Dlg::LoadSkin() { return 0; }
// Until the modeless results land; screen requests switch meanwhile.
void CQinvar16Dlg::OnChildDialogClosed(std::uintptr_t code, std::intptr_t lParam) { if (code >= 1 && code <= 4) SwitchScreen(static_cast<int>(code), static_cast<int>(lParam)); }
// Until the chat input lands.
void CQinvar16Dlg::OnSendChat() {}
// Until the layout lands.
void CQinvar16Dlg::OnScreenMouse(platform::Window&, std::uint32_t, std::uintptr_t, std::intptr_t) {}
// Until the chat input lands.
void CQinvar16Dlg::EnableChatInput(bool) {}
// Until the friend tree lands.
void CQinvar16Dlg::EnableFriendTree(bool) {}
// Until the friend tree lands.
void CQinvar16Dlg::ClearFriendTree() {}
// Until the friend tree lands.
void CQinvar16Dlg::RemoveAllFriends() {}
// Until the friend list lands.
void CQinvar16Dlg::CloseFriendWindows() {}
// Until the friend list lands.
void CQinvar16Dlg::OnFriendListPacket(Packet*) {}
// Until the clock label lands.
void CQinvar16Dlg::ShowClock(const std::string&) {}
// Until the command buttons land.
void CQinvar16Dlg::ZoomBuyPointsButton() {}
// Until the modeless results land.
void CQinvar16Dlg::DestroyModelessDialogs() {}
// Until the statistics dialog lands.
void CQinvar16Dlg::ShowStatistics(const PlayerStats&) {}
// Until the statistics dialog lands.
void CQinvar16Dlg::CloseStatistics() {}
// Until the buy-time dialog lands.
int CQinvar16Dlg::RunBuyTimeDialog(const BuyTimeOffer&, int& option) { option = 0; return platform::IDCANCEL; }
// Until the controls land.
bool CQinvar16Dlg::OnLayoutMessage(const platform::Message&, std::intptr_t&) { return false; }
// Until the server information block lands.
bool CQinvar16Dlg::OnServerInfoMessage(const platform::Message&, std::intptr_t&) { return false; }
