/*
 * Countdown, click, menu and claim-reply handling does nothing here: the bodies are empty, and the
 * two functions with a result return false.
 */
#include "table/qinvar16_wnd.h"

void CQinvar16Wnd::TickCountdowns() {}
// The seconds ShowResult passes, cut to a third under own autoplay, are dropped here.
void CQinvar16Wnd::StartCountdown(std::uint16_t, int) {}
void CQinvar16Wnd::StopCountdown(std::uint16_t) {}
void CQinvar16Wnd::OnCountdownExpired(std::uint16_t) {}
bool CQinvar16Wnd::PickDiscard(int, int) { return false; }
void CQinvar16Wnd::OnPopupResult(unsigned, std::intptr_t) {}
void CQinvar16Wnd::OnLButtonDown(CPoint) {}
void CQinvar16Wnd::OnRButtonDown(CPoint) {}
void CQinvar16Wnd::HandlePromptClick(CPoint) {}
void CQinvar16Wnd::FinishPrompt() {}
void CQinvar16Wnd::ShowTableInfo() {}
void CQinvar16Wnd::OpenPlayerMenu(int, CPoint) {}
void CQinvar16Wnd::SendClaimReply(std::uint8_t) {}
bool CQinvar16Wnd::IsOwnMaster() const { return false; }
