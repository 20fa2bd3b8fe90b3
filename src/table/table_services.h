// TableServices: what the game table asks of its surroundings rather than doing itself: the
// requests to the server, the modal runs and popups it opens, and the pointer. The window uses
// its own TableDialogs unless it is given another (tests answer the dialogs and record the
// requests through their own).
#pragma once

#include "platform/core/wintypes.h"
#include "table/tile_code.h"

#include <cstdint>

class CEscapeDlg;
struct Packet;
class CMenuXP;
class CMessageBoxDlg;
class COptionDlg;
class CToBeMasterDlg;

class TableServices {
public:
    virtual ~TableServices() = default;

    // What goes out to the server. Takes ownership.
    virtual void SendRequest(Packet* packet) = 0;
    // The replay queue outgrew its bound: the session ends as a lost connection does.
    virtual void EndSessionOnOverflow() = 0;

    // The modal runs. Each returns the dialog's end code.
    virtual int RunMessageBox(CMessageBoxDlg& box) = 0;
    virtual void RunToBeMaster(CToBeMasterDlg& dialog) = 0;
    virtual int TrackPlayerMenu(CMenuXP& menu, CPoint screenPoint, unsigned autoCloseMs) = 0;
    virtual bool OpenOptionDialog(COptionDlg& dialog) = 0;

    // The pointer in table coordinates, and moving it (hover skips forbidden tiles).
    virtual CPoint PointerPosition() const = 0;
    virtual void MovePointer(CPoint tablePoint) = 0;

    // The claim and prompt dialogs. The action bar is modeless and reports its end with
    // WM_APP_TABLE_POPUP_DONE (150, context) to the table; false when it could not be opened.
    virtual bool OpenActionBar(int seconds, std::uint8_t mask, int context) = 0;
    virtual bool IsActionBarOpen() const = 0;
    // The bar's choice (0 after Cancel or time-out); the bar is destroyed.
    virtual std::uint8_t TakeActionBarChoice() = 0;
    virtual void CloseActionBar() = 0;
    // Modal choosers: 0 after Cancel, else 1 with the choice written.
    virtual int RunChowChooser(const TileCode* runs, int runCount, int seconds,
                               TileCode chosen[3]) = 0;
    virtual int RunKongChooser(const TileCode* tiles, int tileCount, int seconds,
                               TileCode* chosen) = 0;
    // The modeless dice dialog (a click on it is a click on the table at (400,300)).
    virtual void OpenDiceDialog() = 0;
    virtual void CloseDiceDialog() = 0;
    // The modal escape question during a game; 1 = leave after the game.
    virtual int RunEscapeDialog(CEscapeDlg& dialog) = 0;
};
