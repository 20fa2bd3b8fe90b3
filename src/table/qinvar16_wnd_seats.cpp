/*
 * Accepts the table's notifications without acting on them: the handlers read nothing from their
 * packets and change no state. The bool handlers return false, while ShowTimedBox returns true at
 * once and leaves both strings and the number unused. No call depends on an earlier one, so they
 * may arrive in any order.
 */
#include "table/qinvar16_wnd.h"

void CQinvar16Wnd::OnPassAnswer(const Packet&, bool) {}
void CQinvar16Wnd::OnSeatAutoPlay(const Packet&) {}
void CQinvar16Wnd::OnTipsAnswer(const Packet&) {}
void CQinvar16Wnd::OnTableNote(const Packet&) {}
void CQinvar16Wnd::OnLowPoints(const Packet&) {}
bool CQinvar16Wnd::OnReset(const Packet&) { return false; }
bool CQinvar16Wnd::OnKicked(const Packet&) { return false; }
bool CQinvar16Wnd::OnDrawnGame(const Packet&) { return false; }
bool CQinvar16Wnd::OnHandsShow(const Packet&) { return false; }
bool CQinvar16Wnd::OnResultCommand(const Packet&) { return false; }
bool CQinvar16Wnd::OnSeatBytes(const Packet&) { return false; }
bool CQinvar16Wnd::OnMustPass() { return false; }
bool CQinvar16Wnd::OnMaster(const Packet&) { return false; }
bool CQinvar16Wnd::OnChangeSeats() { return false; }
bool CQinvar16Wnd::OnPlayerLeft(const Packet&) { return false; }
bool CQinvar16Wnd::OnPlayerJoined(const Packet&) { return false; }
bool CQinvar16Wnd::OnNewHand(const Packet&) { return false; }
bool CQinvar16Wnd::ShowTimedBox(const std::string&, const std::string&, unsigned) { return true; }
