// The action bar, the claim choosers and the dice and escape dialogs, until their windows
// exist: a bar that does not open is answered as a Cancel (a pass), a chooser as cancelled.
#include "table/qinvar16_wnd.h"

bool CQinvar16Wnd::OpenActionBar(int, std::uint8_t, int) { return false; }
bool CQinvar16Wnd::IsActionBarOpen() const { return false; }
std::uint8_t CQinvar16Wnd::TakeActionBarChoice() { return 0; }
void CQinvar16Wnd::CloseActionBar() {}
int CQinvar16Wnd::RunChowChooser(const TileCode*, int, int, TileCode[3]) { return 0; }
int CQinvar16Wnd::RunKongChooser(const TileCode*, int, int, TileCode*) { return 0; }
void CQinvar16Wnd::OpenDiceDialog() {}
void CQinvar16Wnd::CloseDiceDialog() {}
int CQinvar16Wnd::RunEscapeDialog(unsigned) { return 0; }
