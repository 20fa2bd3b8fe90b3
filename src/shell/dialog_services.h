// The main dialog's own services: real message boxes over the dialog, the browser launcher's
// worker, the session, the friend list and the dialog's statistics and buy-time dialogs.
#pragma once

#include "shell/main_dialog_services.h"

#include <functional>
#include <string>

class CDialogStats;
class CMessageBoxDlg;
class CSkinDialog;
class CWebPageThread;

class CDialogServices : public MainDialogServices {
public:
    // The friend list is set up under the dialog by the dialog's friend side; these reach it.
    struct FriendList {
        std::function<bool()> setUp;
        std::function<void(unsigned command, const std::string& name)> run;
    };

    // `window` is the main dialog: the boxes' and menus' owner, the window that flashes and
    // shakes. `webPages` is its browser launcher's worker, `stats` its statistics dialogs.
    CDialogServices(CSkinDialog& window, CDialogStats& stats, CWebPageThread& webPages,
                    FriendList friendList);

    int ShowMessageBox(unsigned style, const std::string& title, const std::string& text,
                       int autoCloseSeconds) override;
    void ShowSystemMessage(const std::string& text) override;
    void OpenUrl(const std::string& url) override;
    bool CanShowWebPages() const override;
    void QuitProgram() override;
    void FlashMainWindow() override;
    void ShakeMainWindow(unsigned durationMs, unsigned amplitude) override;
    int TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) override;
    void SendRequest(Packet* packet, std::uint32_t length) override;
    bool LoadFriendListSettings() override;
    void FriendListCommand(unsigned command, const std::string& name) override;
    void ShowStatistics(const PlayerStats& stats) override;
    int RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) override;

    // The modal message box shown now (the innermost), or null.
    CMessageBoxDlg* ActiveMessageBox() const { return m_pModalBox; }

private:
    CSkinDialog& m_window;
    CDialogStats& m_stats;
    CWebPageThread& m_webPages;
    FriendList m_friendList;
    CMessageBoxDlg* m_pModalBox = nullptr;
};
