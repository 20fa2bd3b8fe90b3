// The main dialog's screens: the switch between them and the requests the screens post.
#include "shell/dialog_screens.h"

#include "foundation/error_log.h"
#include "lobby/welcome_wnd.h"
#include "net/network_client.h"
#include "shell/main_dialog.h"
#include "shell/main_dialog_services.h"
#include "shell/screen_registry.h"
#include "skin/shell_services.h"
#include "texts/texts.h"

#include <string>

namespace {

using Ids = CQinvar16Dlg;
using texts::kScreenFailure;

const char* ScreenName(int screen) {
    switch (screen) {
    case kScreenWelcome:
        return "Welcome Screen";
    case kScreenLobby:
        return "Lobby Screen";
    case kScreenWait:
        return "Wait Screen";
    default:
        return "Qinvar16 Screen";
    }
}

} // namespace

CDialogScreens::CDialogScreens(platform::Window& dialog, MainDialogServices& services,
                               ScreenSwitchHooks& hooks)
    : m_dialog(dialog), m_services(services), m_hooks(hooks) {}

void CDialogScreens::Reset() {
    m_nCurrentScreen = kScreenNone;
    m_nPendingScreen = kScreenNone;
}

void CDialogScreens::ReleaseScreen() {
    // The screen may be inside one of its own handlers (a nested loop during which the main
    // window closes): its object goes once that handler has returned.
    if (m_pScreen) platform::DeleteWindowWhenIdle(m_pScreen.release());
}

void CDialogScreens::RequestScreen(int screen, int parameter) {
    m_nPendingScreen = screen;
    platform::PostMessage(
        m_dialog.Handle(),
        platform::Message{WM_APP_SCREEN_REQUEST, static_cast<std::uintptr_t>(screen), parameter});
}

void CDialogScreens::OnScreenRequest(int screen, int parameter) {
    switch (screen) {
    case kScreenLobby:
        // The welcome screen's fade-out ends after its session did: no lobby to go to.
        if (m_nCurrentScreen == kScreenWelcome && !theNetworkClient.IsConnected()) {
            ShowFreshWelcome();
            return;
        }
        SwitchScreen(screen, parameter);
        return;
    case kScreenWelcome:
        // The table leaves for the welcome screen when play ends for good (the server closed,
        // no play time bought): a session still open ends with it, as it ends when the same
        // refusal comes in the lobby, and the form it shows logs in anew.
        if (m_nCurrentScreen == kScreenTable && theNetworkClient.IsConnected()) {
            m_hooks.EndSessionForNewLogin();
            return;
        }
        SwitchScreen(screen, parameter);
        return;
    case kScreenWait:
    case kScreenTable:
        SwitchScreen(screen, 0);
        return;
    default:
        return;
    }
}

bool CDialogScreens::SwitchScreen(int screen, int parameter) {
    if (screen == m_nCurrentScreen) {
        // A request for the screen already shown must not leave its packets held for ever.
        if (m_nPendingScreen == screen) m_nPendingScreen = kScreenNone;
        return true;
    }
    if (screen < kScreenWelcome || screen > kScreenTable) return false;
    m_nPendingScreen = screen;
    m_hooks.HoldDispatch();
    std::unique_ptr<CScreenWnd> window = MakeScreen(screen);
    const CRect rect(Ids::kScreenLeft, Ids::kScreenTop, Ids::kScreenRight, Ids::kScreenBottom);
    if (window) m_hooks.PrepareScreen(screen, *window, parameter);
    if (!window || !m_dialog.IsCreated() ||
        !window->CreateScreen(m_dialog, rect, Ids::kScreenControlBase + screen)) {
        const std::string message = ScreenName(screen) + std::string(kScreenFailure);
        WriteErrorLog(message);
        m_services.ShowSystemMessage(message);
        m_services.QuitProgram();
        return false;
    }
    window->Show(true);
    // The old screen goes once no handler of it runs any more: a switch can be asked for from
    // inside one of its own handlers (a box it shows lets the session's status in).
    if (m_pScreen) platform::DeleteWindowWhenIdle(m_pScreen.release());
    // The old screen's pictures leave free stretches in the heap below the new screen's, which
    // the C library keeps resident; once the new screen is drawn they go back to the system.
    m_dialog.SetTimer(Ids::TIMER_RETURN_MEMORY, Ids::kReturnMemoryDelayMs);
    m_pScreen = std::move(window);
    m_nPendingScreen = kScreenNone;
    m_nCurrentScreen = screen;
    m_hooks.ResumeDispatch();
    return true;
}

void CDialogScreens::WelcomeBeginFadeOut() {
    auto* welcome = dynamic_cast<CWelcomeWnd*>(m_pScreen.get());
    if (!welcome) return;
    const platform::HandlerScope running(*welcome); // its fade-out waits in a nested loop
    welcome->BeginFadeOut();
}

void CDialogScreens::WelcomeEnableForm(bool enable) {
    if (auto* welcome = dynamic_cast<CWelcomeWnd*>(m_pScreen.get())) welcome->EnableForm(enable);
}

bool CDialogScreens::WelcomeFormShown() const {
    if (m_nCurrentScreen != kScreenWelcome) return false;
    const auto* welcome = dynamic_cast<const CWelcomeWnd*>(m_pScreen.get());
    return !welcome || !welcome->IsLeaving();
}

void CDialogScreens::ShowFreshWelcome() {
    if (m_nCurrentScreen == kScreenWelcome) m_nCurrentScreen = kScreenNone;
    SwitchScreen(kScreenWelcome, 0);
}
