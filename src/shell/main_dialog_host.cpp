// The main dialog as the screens' host (CScreenHost): the account facts a screen reads, the
// profile dialogs a screen opens, and what a new screen gets from the dialog around it.
#include "shell/main_dialog.h"

#include "lobby/lobby_wnd.h"
#include "shell/account_state.h"

// A value outside these three cases opens nothing, since the switch has no default.
void CQinvar16Dlg::OpenPictureDialog(PictureDialog which) {
    switch (which) {
    case kStockIconPicker:
        m_children.OpenSelectIconDlg();
        return;
    case kAvatarEditor:
        m_children.OpenFaceDIYDlg();
        return;
    case kPictureUpload:
        m_children.OpenUploadPictureDlg();
        return;
    }
}

std::uint32_t CQinvar16Dlg::AccountId() const {
    return g_dwAccountID;
}

bool CQinvar16Dlg::CommunityAllowed() const {
    return g_bCommunityAllowed != 0;
}

std::uint64_t CQinvar16Dlg::AccountFlags() const {
    return g_qwAccountFlags;
}

void CQinvar16Dlg::PrepareScreen(int screen, CScreenWnd& window, int parameter) {
    // The handler keeps a bare this, so the dialog must outlive the screen's use of it.
    window.SetMouseForward(
        [this](platform::Window& from, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam) { m_controls.OnScreenMouse(from, message, wParam, lParam); });
    switch (screen) {
    case kScreenWelcome:
        m_stats.CloseStatistics();
        m_friends.CloseFriendWindows();
        m_friends.ClearFriendTree();
        m_friends.EnableFriendTree(false);
        // This also switches off the SendChat, SelectSay and SelectIcon buttons, not only the edit
        // field.
        m_controls.EnableChatInput(false);
        m_login.ForgetSentPicture();
        m_clock.SetExpiryReminder(-1);
        window.SetStartParameter(parameter);
        break;
    case kScreenLobby:
        m_stats.CloseStatistics();
        window.SetStartParameter(parameter);
        // CurrentScreen() must still name the screen being left; once the switch is recorded, the
        // comparison could no longer tell where the player came from.
        window.SetFromWelcome(m_screens.CurrentScreen() == kScreenWelcome);
        // The cast yields null for a window of another class, which then goes without the guard.
        if (auto* lobby = dynamic_cast<CLobbyWnd*>(&window)) lobby->UseRejoinGuard(m_rejoinGuard);
        break;
    default:
        break;
    }
}
