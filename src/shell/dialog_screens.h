// The main dialog as the host of the screens: the one screen shown (welcome, lobby, waiting
// room, table) as the dialog's child, the screen a switch is pending for, the switches the
// screens ask for, and the welcome screen's own operations the session's status calls.
#pragma once

#include "platform/ui/window.h"
#include "skin/screen_wnd.h"

#include <memory>

class MainDialogServices;

// What a screen switch asks of the rest of the dialog.
class ScreenSwitchHooks {
public:
    // The new screen's window, made and not shown yet: what the dialog resets for it or hands
    // it (the welcome screen's fresh session state, the lobby's re-join guard...).
    virtual void PrepareScreen(int screen, CScreenWnd& window, int parameter) = 0;
    // No packet is dispatched while a screen is being made: its making may wait in nested
    // loops, and the packets are for the screen it replaces or for itself once shown.
    virtual void HoldDispatch() = 0;
    virtual void ResumeDispatch() = 0;
    // The table asked for the welcome screen while the session is still open.
    virtual void EndSessionForNewLogin() = 0;

protected:
    ~ScreenSwitchHooks() = default;
};

class CDialogScreens {
public:
    // `dialog` is the main dialog: the screens' parent, the target of the posted switch
    // requests and the owner of the timer that gives memory back after a switch. `services`
    // reports a screen that cannot be made and ends the program.
    CDialogScreens(platform::Window& dialog, MainDialogServices& services,
                   ScreenSwitchHooks& hooks);
    CDialogScreens(const CDialogScreens&) = delete;
    CDialogScreens& operator=(const CDialogScreens&) = delete;

    // Makes `screen` the shown screen; false (and the program ends) when it cannot be made.
    bool SwitchScreen(int screen, int parameter);
    // Holds the new screen's packets and posts the switch (WM_APP_SCREEN_REQUEST).
    void RequestScreen(int screen, int parameter);
    // WM_APP_SCREEN_REQUEST: the switch a screen asked for, made now that its handler is done.
    void OnScreenRequest(int screen, int parameter);
    // A welcome screen already shown may be fading out towards the lobby, or about to: a new
    // one takes its place, its form ready.
    void ShowFreshWelcome();
    // No screen and none pending, as at start-up.
    void Reset();
    // The dialog goes: the screen goes once no handler of it runs any more.
    void ReleaseScreen();

    int CurrentScreen() const { return m_nCurrentScreen; }
    int PendingScreen() const { return m_nPendingScreen; }
    // The current screen's window, null before the first switch.
    CScreenWnd* Screen() const { return m_pScreen.get(); }

    // The welcome screen's own operations, when the current screen is the welcome screen.
    void WelcomeBeginFadeOut();
    void WelcomeEnableForm(bool enable);
    // The welcome screen with its form for a login, not one on its way to the lobby.
    bool WelcomeFormShown() const;

private:
    platform::Window& m_dialog;
    MainDialogServices& m_services;
    ScreenSwitchHooks& m_hooks;
    std::unique_ptr<CScreenWnd> m_pScreen;
    int m_nCurrentScreen = kScreenNone;
    int m_nPendingScreen = kScreenNone;
};
