// The main dialog's side of the friend list: the friend list is set up under the main dialog
// the first time the dialog needs it (its window is a child of the dialog, its tree updates go
// to the dialog's friend tree), and the friend tree's commands are carried out by it.
#pragma once

#include <string>

class CQinvar16Dlg;

// A command of the friend tree's menu (friend_menu_state.h) for the player `name`.
void RunFriendListCommand(CQinvar16Dlg& dialog, unsigned command, const std::string& name);
// Sets the friend list up under the dialog unless it is already; false when its window could
// not be made.
bool SetUpFriendList(CQinvar16Dlg& dialog);
