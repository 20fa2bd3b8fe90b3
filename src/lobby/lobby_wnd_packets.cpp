// The lobby window's packets (the contents, the changes, the progress answer), the request for
// the contents with its wait box, the idle countdown, Exit and the fades.
#include "lobby/lobby_wnd.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/wait_with_messages.h"
#include "lobby/input_password_dlg.h"
#include "lobby/lobby_wnd_texts.h"
#include "lobby/progress_dlg.h"
#include "media/window_capture.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "room/friend_services.h"
#include "room/seat_record.h"
#include "room/wait_session_dlg.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "skin/sound_effect.h"
#include "skin/wait_dlg.h"

#include <ctime>
#include <utility>

namespace {

// The pause between the wait box and the request for the contents.
constexpr std::uint32_t kEnumPauseMs = 500;
// The pause between the Exit confirmation and the end of the session.
constexpr std::uint32_t kExitPauseMs = 800;
// Below this clock the fades are skipped.
constexpr int kSlowMachineMhz = 1001;
// Account flag: the idle countdown never runs out.
constexpr std::uint64_t kNoIdleExit = 0x200;

} // namespace

int CLobbyWnd::OnPacket(Packet* packet) {
    if (!packet || !IsCreated()) return 1;
    switch (packet->command) {
    case NET_LOBBY_INFO:
        OnLobbyInfo(*packet);
        break;
    case NET_JOIN_RESULT:
        OnJoinResult(*packet);
        break;
    case NET_TABLE_PROGRESS:
        OnTableProgress(*packet);
        break;
    default:
        ApplyEffects(m_state.Apply(*packet, m_bBusy, FriendEntryState, std::time(nullptr)));
        break;
    }
    return 1;
}

void CLobbyWnd::ApplyEffects(const LobbyEffects& effects) {
    if (!effects.handled) return;
    for (const LobbyChatLine& line : effects.lines)
        m_controls.AppendChat(line.text, line.colour, line.bold, false, false);
    if (effects.userCountChanged) m_controls.ShowUserCount(m_state.UserCount());
    if (effects.closePromptForTable >= 0) m_boxes.ClosePrompt(effects.closePromptForTable);
    for (std::uint16_t number : effects.redraw)
        RedrawTable(number);
}

// ---- The lobby's contents ----

void CLobbyWnd::OnEnumLobby() {
    // One request at a time: a second one would end the first wait as timed out.
    if (m_bEnumerating || m_bExiting) return;
    m_bEnumerating = true;
    m_state.Clear();
    m_boxes.DestroyWaitSession();
    for (int i = 1; i < 4; ++i) {
        g_Users[i].Reset(true);
        g_Users[i].ResetTiles();
    }
    m_bBusy = true;
    m_grid.ClearHover();
    const int timeout = g_ConfigStore.GetInt("Timer", "EnumLobbyTimeOut", 15000);

    // Cleared before the box shows: the box closes itself once the word says the attempt ended.
    g_nConnectCancel = 0;
    m_boxes.OpenWaitDlg(TopLevel());
    WaitWithMessages(kEnumPauseMs);
    if (IsClosing()) return;

    const int result = theNetworkClient.RequestLobbyAndWait(
        static_cast<std::uint32_t>(timeout > 0 ? timeout : 0), &g_nConnectCancel);
    if (IsClosing()) return;
    m_bEnumerating = false;
    if (m_bExiting) {
        // Exit ended the wait: the session is closing already.
        g_nConnectCancel |= kConnectAttemptEnded;
        m_boxes.DestroyWaitDlg();
        return;
    }
    if (result >= 0) return; // the contents' handler closes the box

    g_nConnectCancel |= kConnectAttemptEnded;
    m_boxes.DestroyWaitDlg();
    if (result == -2) {
        ShowMessageBox(lobbytext::kErrorTitle, lobbytext::kEnumTimeOut, false, 0);
        if (IsClosing()) return;
    }
    theNetworkClient.Close();
    ReturnToWelcome(0);
}

void CLobbyWnd::OnLobbyInfo(const Packet& packet) {
    if (!m_state.ReadLobbyInfo(packet)) return;
    m_bDataReady = true;
    m_bHasContents = true;
    m_nIdleLimit = m_state.IdleLimitSeconds();
    m_nIdleCounter = m_nIdleLimit;
    g_Users[0].m_llPoints = m_state.Points();
    m_grid.UpdateScrollRange();
    m_controls.ShowUserCount(m_state.UserCount());
    m_grid.ForgetShownStake();
    m_grid.ShowTableStake(m_state.DefaultBase(), m_state.DefaultTai());
    SetTimer(kTimerIdle, 1000);
    m_bBusy = false;
    m_grid.ForgetDrawnRow();
    m_grid.RedrawTableGrid();

    if (!m_bWelcomed && m_controls.GetChat().IsCreated()) {
        m_bWelcomed = true;
        CScreenHost* host = ScreenHost();
        const LobbyChatLine line =
            LobbyState::WelcomeLine(host ? host->AccountName() : std::string(),
                                    host ? host->ServerName() : std::string(), std::time(nullptr));
        m_controls.AppendChat(line.text, line.colour, line.bold, false, false);
    }
    m_controls.ShowPoints(LobbyPointsLabel(m_state.Points()));
    if (CScreenHost* host = ScreenHost())
        host->SetExpiryReminder(g_ConfigStore.GetInt("Timer", "NoticeExpire", -1));

    g_nConnectCancel |= kConnectAttemptEnded;
    m_boxes.DestroyWaitDlg();

    if (g_ConfigStore.GetInt("Lobby", "AutoScroll", 1) != 0) {
        const int row = m_state.AutoScrollRow();
        if (row > 0) m_grid.ScrollTo(row);
    }
}

void CLobbyWnd::OnTableProgress(const Packet& packet) {
    TableProgress progress;
    if (!ReadTableProgress(packet, progress)) return;
    m_boxes.ShowProgress(TopLevel(), progress);
    m_bProgressPending = false;
    KillTimer(kTimerProgressQuery);
}

void CLobbyWnd::ReturnToWelcome(int fadeInFlag) {
    if (CScreenHost* host = ScreenHost()) host->RequestScreen(kScreenWelcome, fadeInFlag);
}

// ---- Idle countdown and Exit ----

void CLobbyWnd::OnIdleTick() {
    CScreenHost* host = ScreenHost();
    if (host && (host->AccountFlags() & kNoIdleExit)) m_nIdleCounter = m_nIdleLimit;
    const int before = m_nIdleCounter--;
    if (before < 0 && m_nIdleLimit > 0) {
        KillTimer(kTimerIdle);
        m_bForcedExit = true;
        PostMessage(Handle(), {platform::WM_COMMAND,
                               static_cast<std::uintptr_t>(kExitId | (BN_CLICKED << 16)), 0});
    }
}

void CLobbyWnd::OnExit() {
    if (m_bExiting) return;
    if (!m_bForcedExit) {
        PlayKindSound(kSoundEffect, SkinSoundPath("Exit"));
        const int answer =
            ShowMessageBox(lobbytext::kConfirmTitle, lobbytext::kConfirmExit, true, 0);
        if (IsClosing() || answer != platform::IDOK || m_bExiting) return;
    }
    m_bForcedExit = false;
    m_bBusy = true;
    m_bExiting = true;
    // A request for the contents still waiting ends now, without its time-out box.
    if (m_bEnumerating) g_nConnectCancel |= kConnectCancelled;
    m_grid.ClearHover();
    KillTimer(kTimerIdle);
    WaitWithMessages(kExitPauseMs);
    if (IsClosing()) return;
    theNetworkClient.Close();
    BeginFadeOut();
}

// ---- Fades ----

void CLobbyWnd::BeginFadeIn() {
    if (!m_canvas.IsValid() || !m_pBackground) {
        ShowControls(true);
        m_bDataReady = true;
        PostMessage(Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
        return;
    }
    m_fade.Start(std::make_unique<CImage>(m_pBackground), true);
}

void CLobbyWnd::BeginFadeOut() {
    CScreenHost* host = ScreenHost();
    const int mhz = host ? host->ProcessorMhz() : 0;
    if (mhz > 0 && mhz < kSlowMachineMhz) {
        ReturnToWelcome(0);
        return;
    }
    if (IsFading()) m_fade.Stop();
    std::unique_ptr<CImage> snapshot(CaptureWindow(this));
    if (!snapshot || !m_canvas.IsValid()) {
        // Nothing to fade: the welcome screen comes at once rather than never.
        ReturnToWelcome(0);
        return;
    }
    ShowControls(false);
    m_bDataReady = false;
    m_fade.Start(std::move(snapshot), false);
}

void CLobbyWnd::FadeStep() {
    if (!m_fade.Step()) return;
    if (m_fade.IsFadeIn()) {
        m_canvas.Paste(m_pBackground, 0, 0);
        ShowControls(true);
        m_bDataReady = true;
        Invalidate();
        PostMessage(Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
        return;
    }
    ReturnToWelcome(1);
}
