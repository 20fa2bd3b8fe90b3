// The waiting room: its buttons, the player menu, the dialogs it runs and its timers.
#include "foundation/crypt_ini_file.h"
#include "lobby/session_setting_dlg.h"
#include "lobby/wait_wnd.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/core/text.h"
#include "room/friend_services.h"
#include "room/lobby_state.h"
#include "room/option_dlg.h"
#include "room/player_menu.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/to_be_master_dlg.h"
#include "room/wait_bodies.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/shell_services.h"
#include "skin/skin_menu.h"
#include "skin/sound_effect.h"
#include "skin/stock_icons.h"
#include "texts/texts.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Milliseconds, handed to GetInt as the fallback for the Timer section's PopUpMenu value.
constexpr int kDefaultPopupMenuMs = 5000;
constexpr std::uint8_t kExitSoundVolume = 100;

// The options dialog opened from the waiting room; at most one in the process.
std::unique_ptr<COptionDlg> g_waitOptionDlg;

} // namespace

// Null while no options dialog is held. The caller gets a borrowed pointer: OnOptionClosed and
// OnDestroy both give the dialog away, so it must not be kept.
COptionDlg* CWaitWnd::GetOptionDlg() {
    return g_waitOptionDlg.get();
}

// ---- Seams ----

void CWaitWnd::SendRequest(Packet* packet) {
    if (packet) theNetworkClient.SendPacket(packet, packet->Length(), false);
}

int CWaitWnd::RunMessageBox(CMessageBoxDlg& box) {
    return box.DoModal();
}

int CWaitWnd::RunSettingsDialog(CSessionSettingDlg& dialog) {
    return dialog.DoModal();
}

void CWaitWnd::RunToBeMaster(CToBeMasterDlg& dialog) {
    dialog.DoModal();
}

int CWaitWnd::TrackPlayerMenu(CMenuXP& menu, CPoint screenPoint, unsigned autoCloseMs) {
    return TrackPlayerMenuPopup(menu, screenPoint, this, autoCloseMs);
}

bool CWaitWnd::OpenOptionDialog(COptionDlg& dialog) {
    return dialog.OpenCentredOn(this);
}

// ---- Buttons ----

void CWaitWnd::OnExit() {
    // OnIdleTick sets m_bForcedExit before it posts the exit click, so a forced exit skips both
    // the sound and the question.
    if (!m_bForcedExit) {
        PlaySoundEffect(SkinSoundPath("Exit"), 0, false, false, kExitSoundVolume);
        int answer = platform::IDCANCEL;
        {
            CMessageBoxDlg box(CMessageBoxDlg::kTwoButtons | CMessageBoxDlg::kTextBody, TopLevel());
            box.m_strTitle = texts::kConfirmTitle;
            box.m_strMessage = texts::kLeaveTableQuestion;
            // The box lives on this stack frame. Publishing its address lets OnDestroy cancel it
            // while its modal loop still runs, and the pointer has to be cleared before the box
            // goes out of scope. When the screen is closing, OnDestroy has cleared it already.
            m_pModalBox = &box;
            answer = RunMessageBox(box);
            if (!IsClosing()) m_pModalBox = nullptr;
        }
        // An answer other than OK keeps the player at the table, and a closing screen must not
        // send the leave request.
        if (IsClosing() || answer != platform::IDOK) return;
    }
    // Cleared so that a later exit by hand asks its question again. The idle timer stops before
    // the leave request, so no forced exit can follow it.
    m_bForcedExit = false;
    KillTimer(kTimerIdle);
    SendRequest(MakeTableLeave());
    // Lobby packets wait until the lobby exists.
    if (CScreenHost* host = ScreenHost()) host->RequestScreen(kScreenLobby, 0);
}

void CWaitWnd::OnOption() {
    if (g_waitOptionDlg) return;
    auto dialog = std::make_unique<COptionDlg>(g_pMainDlg);
    dialog->SetOwner(this, WM_APP_WAIT_POPUP_DONE);
    COptionDlg* opened = dialog.get();
    // Stored in the global before it is opened, so GetOptionDlg finds it during the opening. After
    // a failed opening the pointer is compared first, because the global may by then be empty or
    // hold another dialog.
    g_waitOptionDlg = std::move(dialog);
    if (!OpenOptionDialog(*opened) && g_waitOptionDlg.get() == opened) g_waitOptionDlg.reset();
}

void CWaitWnd::OnOptionClosed(std::uintptr_t templateId) {
    // The template id tells which popup has finished; other popups are ignored. Releasing the
    // pointer empties the global, so OnOption can open a new dialog at once even though the old
    // window is deleted later.
    if (templateId != static_cast<std::uintptr_t>(COptionDlg::kTemplateId)) return;
    if (!g_waitOptionDlg) return;
    // The dialog goes after its own handler has returned.
    platform::DeleteWindowWhenIdle(g_waitOptionDlg.release());
}

void CWaitWnd::OnStart() {
    if (!IsMaster()) return;
    SendRequest(MakeGameStartRequest());
    // Both buttons go grey after the request, so a second click can neither repeat it nor open the
    // settings. A button that was not created is passed over.
    for (int id : {kStartId, kMasterId}) {
        CSkinButton& button = m_controls.GetButton(id);
        if (button.IsCreated()) button.Enable(false);
    }
}

void CWaitWnd::OnMaster() {
    // The results are copied to locals because the dialog is destroyed before they are used. The
    // note with its password and the stake travel in separate packets, and each is sent only when
    // changed: altering the tai alone sends just the stake.
    int answer = platform::IDCANCEL;
    std::string note, password;
    std::int32_t base = 0, tai = 0;
    {
        CSessionSettingDlg dialog(TopLevel());
        dialog.m_strNote = g_TableSettings.note;
        dialog.m_strPassword = g_TableSettings.password;
        dialog.m_nBase = static_cast<std::int32_t>(g_TableSettings.base);
        dialog.m_nTai = static_cast<std::int32_t>(g_TableSettings.tai);
        answer = RunSettingsDialog(dialog);
        note = dialog.m_strNote;
        password = dialog.m_strPassword;
        base = dialog.m_nBase;
        tai = dialog.m_nTai;
    }
    // The mastership may have passed on while the dialog was open.
    if (IsClosing() || answer != platform::IDOK || !IsMaster()) return;

    // Cut to the table's limits before the comparison, so a text that shortens to the present one
    // sends nothing.
    note = std::string(platform::Big5Truncate(note, TableSettings::kMaxNote));
    password = std::string(platform::Big5Truncate(password, TableSettings::kMaxPassword));
    if (password != g_TableSettings.password || note != g_TableSettings.note) {
        g_TableSettings.password = password;
        g_TableSettings.note = note;
        SendRequest(MakeTableNoteSet(password, note));
    }
    const auto oldBase = static_cast<std::int32_t>(g_TableSettings.base);
    const auto oldTai = static_cast<std::int32_t>(g_TableSettings.tai);
    // Whatever was typed goes to the server, which judges the stake and answers with the
    // table's.
    if (base != oldBase || tai != oldTai) {
        // The dialog works with signed numbers and the packet with unsigned ones, so a typed -1 is
        // cast to 4294967295 here.
        g_TableSettings.base = static_cast<std::uint32_t>(base);
        g_TableSettings.tai = static_cast<std::uint32_t>(tai);
        SendRequest(MakeTableStakeSet(g_TableSettings.base, g_TableSettings.tai));
    }
}

// ---- The player menu ----

void CWaitWnd::OnRightButtonDown(CPoint point) {
    // Goes from the clicked point to a screen position, then to a seat record. A click outside the
    // four pictures, on a seat without a record, or on an empty or computer seat opens no menu.
    int position = -1;
    for (int p = 0; p < 4; ++p)
        if (WaitSeats::PictureRect(p).PtInRect(point)) position = p;
    if (position < 0) return;
    const int record = WaitSeats::RecordAtPosition(position);
    if (record < 0) return;
    const CQinvarUser& user = g_Users[record];
    if (user.IsEmpty() || user.IsComputer()) return;

    const bool own = record == 0 || user.m_wUserID == g_wUserID;
    CScreenHost* host = ScreenHost();
    const bool community = host ? host->CommunityAllowed() : true;
    // The statistics, friend and blacklist entries are greyed together for the user's own seat or
    // when the host disallows community functions. Without a host they count as allowed.
    const unsigned grey = own || !community ? MF_GRAYED : 0u;
    PlayerMenuLook look;
    look.statsFlags = look.friendFlags = look.blackListFlags = grey;
    look.itemPictures = true;
    look.ownPictureItems = user.m_wUserID == g_wUserID;
    look.checkLastDefaultAnim = false;
    const std::unique_ptr<CMenuXP> menu = MakePlayerMenu(user, look);

    // What the seat holds is copied: the menu's loop may see the player leave.
    const std::uint16_t userId = user.m_wUserID;
    const std::string name = user.m_strName;
    // A zero or negative setting is passed on as 0, since casting -1 to unsigned would give a huge
    // delay.
    const int delay = g_ConfigStore.GetInt("Timer", "PopUpMenu", kDefaultPopupMenuMs);
    const unsigned choice = static_cast<unsigned>(TrackPlayerMenu(
        *menu, ClientToScreen(point), delay > 0 ? static_cast<unsigned>(delay) : 0u));
    // The menu runs its own message loop, so the screen may be closing by the time a choice comes
    // back.
    if (IsClosing()) return;
    ApplyPlayerMenuChoice(choice, userId, name, host,
                          [this](Packet* packet) { SendRequest(packet); });
}

// ---- Timers and the end ----

void CWaitWnd::OnTimer(std::uint32_t id) {
    switch (id) {
    case kTimerIdle:
        OnIdleTick();
        break;
    case kTimerPopupMenu:
        // The menu closes itself after its time; this timer only ends.
        KillTimer(kTimerPopupMenu);
        break;
    default:
        break;
    }
}

void CWaitWnd::OnIdleTick() {
    // The test uses the value from before the decrement. A counter of 2 is read as 2, 1, 0 and
    // then -1, so the fourth tick forces the exit.
    const std::int32_t read = m_nIdleCounter;
    // Stops at the lowest value, because one more decrement would overflow. The count can run that
    // far when idleLimit is 0, which turns the forced exit off but not the counting.
    if (m_nIdleCounter > INT32_MIN) --m_nIdleCounter;
    if (read >= 0 || g_TableSettings.idleLimit == 0) return;
    KillTimer(kTimerIdle);
    // The flag must be set before the click is handled, or OnExit would ask its question. The
    // click is posted rather than called, so the timer handler returns first.
    m_bForcedExit = true;
    platform::PostMessage(
        Handle(),
        platform::Message{platform::WM_COMMAND, platform::MakeWParam(kExitId, BN_CLICKED), 0});
}

void CWaitWnd::OnDestroy() {
    // Posting a cancel ends the box's modal loop, letting the function that owns the box on its
    // stack continue. That function then sees IsClosing and stops.
    if (m_pModalBox && m_pModalBox->IsCreated())
        platform::PostMessage(m_pModalBox->Handle(),
                              platform::Message{platform::WM_COMMAND, platform::IDCANCEL, 0});
    m_pModalBox = nullptr;
    platform::DeleteWindowWhenIdle(g_waitOptionDlg.release());
    KillTimer(kTimerIdle);
    KillTimer(kTimerPopupMenu);
    m_controls.StopAnimations();
}
