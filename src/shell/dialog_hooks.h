// The main dialog's hooks as the dialog's parts call them: each function is the dialog's hook
// of the same name (tests replace those hooks), so a part reaches them without the dialog.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

class CMenuXP;

class DialogHooks {
public:
    // Shows a popup menu at a screen point and waits for its command (0 for none).
    virtual int TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) = 0;
    // A friend tree command for a player, carried out by the friend list.
    virtual void FriendListCommand(unsigned command, const std::string& name) = 0;

protected:
    ~DialogHooks() = default;
};
