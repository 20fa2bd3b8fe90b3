/*
 * Answers each of these table commands with false at once, whatever its packet holds: no field is
 * read, no seat, tile or prompt changes, and nothing is drawn or waited for. The handlers share no
 * state and need no order.
 */
#include "table/qinvar16_wnd.h"

bool CQinvar16Wnd::OnRollPrompt(const Packet&) { return false; }
bool CQinvar16Wnd::OnDice(const Packet&) { return false; }
bool CQinvar16Wnd::OnRollAgain(const Packet&) { return false; }
bool CQinvar16Wnd::OnNewDeal(const Packet&) { return false; }
bool CQinvar16Wnd::OnDeal(const Packet&) { return false; }
bool CQinvar16Wnd::OnDealFlowers(const Packet&) { return false; }
bool CQinvar16Wnd::OnFlower(const Packet&) { return false; }
bool CQinvar16Wnd::OnDiscardPrompt(const Packet&) { return false; }
// The flag is ignored too: true and false give the same result.
bool CQinvar16Wnd::OnDiscardShow(const Packet&, bool) { return false; }
bool CQinvar16Wnd::OnListenOffer(const Packet&) { return false; }
bool CQinvar16Wnd::OnDrawPrompt(const Packet&) { return false; }
bool CQinvar16Wnd::OnRedraw(const Packet&) { return false; }
bool CQinvar16Wnd::OnTileDrawn(const Packet&) { return false; }
bool CQinvar16Wnd::OnClaimOptions(const Packet&) { return false; }
bool CQinvar16Wnd::OnAction(const Packet&) { return false; }
