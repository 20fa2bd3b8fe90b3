// What the main dialog asks of the world around it: the desktop (message boxes, the browser,
// the window's attention), the session (a request sent), the friend list and the statistics
// and buy-time dialogs. One interface, so that tests hand the dialog their own answers instead
// of showing windows or talking to a server; the dialog's own is CDialogServices.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <string>

class CMenuXP;
struct BuyTimeOffer;
struct Packet;
struct PlayerStats;

class MainDialogServices {
public:
    virtual ~MainDialogServices() = default;

    // The modal message box (style of CMessageBoxDlg); its result.
    virtual int ShowMessageBox(unsigned style, const std::string& title, const std::string& text,
                               int autoCloseSeconds) = 0;
    // A plain system message box (warnings, fatal errors).
    virtual void ShowSystemMessage(const std::string& text) = 0;
    // Hands a web address to the browser launcher.
    virtual void OpenUrl(const std::string& url) = 0;
    // Whether the program's own windows can show web pages (a browser engine is there).
    virtual bool CanShowWebPages() const = 0;
    // Ends the program after a fatal error.
    virtual void QuitProgram() = 0;
    // Draws the user's eye to the dialog (a failed login, a network error).
    virtual void FlashMainWindow() = 0;
    // The win's shake of the main window, pumping messages meanwhile.
    virtual void ShakeMainWindow(unsigned durationMs, unsigned amplitude) = 0;
    // Shows a popup menu at a screen point and waits for its command (0 for none); the menu
    // ends by itself after the program data's Timer/PopUpMenu milliseconds.
    virtual int TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) = 0;
    // Hands a request to the session, which owns it from here.
    virtual void SendRequest(Packet* packet, std::uint32_t length) = 0;
    // The friend list's switches, sounds and notices read and its window made under the
    // dialog; false when that failed.
    virtual bool LoadFriendListSettings() = 0;
    // A friend tree command for a player (the commands of friend_menu_state.h: read a notice,
    // send a message, move between the lists, history, remove, add), carried out by the
    // friend list.
    virtual void FriendListCommand(unsigned command, const std::string& name) = 0;
    // The statistics dialog for NET_STATS, replacing an open one.
    virtual void ShowStatistics(const PlayerStats& stats) = 0;
    // The modal buy-time dialog; IDOK with the chosen option 1-3 in `option`, else not IDOK.
    virtual int RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) = 0;
};
