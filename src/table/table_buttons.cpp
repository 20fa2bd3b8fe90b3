// The table's buttons, what they open, and the boxes and waits over the table.
#include "table/table_buttons.h"

#include "foundation/crypt_ini_file.h"
#include "net/network_client.h"
#include "room/option_dlg.h"
#include "room/seat_record.h"
#include "skin/dialog_button_skin.h"
#include "skin/screen_wnd.h"
#include "skin/shell_services.h"
#include "skin/sound_effect.h"
#include "table/prompt_state.h"
#include "table/qinvar16_wnd.h"
#include "table/table_host.h"
#include "table/table_requests.h"
#include "table/table_round.h"
#include "texts/texts.h"

#include <algorithm>

namespace {

// Sets up the table's buttons and turns clicks on them into requests, dialogs or leaving the
// table. A click enters through OnClick, which drops it if the button is disabled and otherwise
// runs the handler for its id. The handlers work on shared state: the seat records in g_Users and
// the round's leave mode, which decides what the next exit click asks. Requests and questions go
// through the command window, and since the table may close while a question is open, the exit
// path checks for that before acting on the answer.
constexpr char kSection[] = "GamesScreen";
constexpr int kDefaultAutoPlayLockMs = 3000;
constexpr int kEscapeDialogSeconds = 5;

// Failure bits of Create, in creation order.
constexpr std::uint32_t kFailTips = 0x1;
constexpr std::uint32_t kFailExit = 0x2;
constexpr std::uint32_t kFailAuto = 0x4;
constexpr std::uint32_t kFailOption = 0x8;

// Seat 0 is the local player and is left out, so a result of 3 means that every other seat is
// played by a computer.
int CountComputers() {
    int computers = 0;
    for (int seat = 1; seat < 4; ++seat)
        computers += g_Users[seat].IsComputer() ? 1 : 0;
    return computers;
}

} // namespace

TableButtons::TableButtons(CScreenWnd& screen, CTableHost& host, TableRound& round,
                           TableCommandWindow& window)
    : m_screen(screen), m_host(host), m_round(round), m_window(window) {}

TableButtons::~TableButtons() = default;

std::uint32_t TableButtons::Create() {
    std::uint32_t mask = 0;
    struct ButtonSetup {
        CSkinButton& button;
        const char* name;
        int id;
        unsigned style;
        std::uint32_t failure;
    };
    const ButtonSetup buttons[] = {
        {m_btnTips, "Tips", kTipsId, BS_PUSHBUTTON, kFailTips},
        {m_btnExit, "Exit", kExitId, BS_PUSHBUTTON, kFailExit},
        {m_btnAuto, "Auto", kAutoId, BS_CHECKBOX, kFailAuto},
        {m_btnOption, "Option", kOptionId, BS_PUSHBUTTON, kFailOption},
    };
    for (const ButtonSetup& b : buttons) {
        // A failure does not end the loop: the remaining buttons are still made. Failed creation
        // and failed skinning set the same bit, so exit and options both failing give 0x2 | 0x8 =
        // 0xA.
        if (!b.button.Create(m_screen, CRect(), b.id, {}, b.style)) {
            mask |= b.failure;
            continue;
        }
        if (SkinDialogButton(b.button, kSection, b.name) == DialogButtonSkin::Failed)
            mask |= b.failure;
    }
    return mask;
}

CSkinButton& TableButtons::Get(int id) {
    switch (id) {
    case kAutoId:
        return m_btnAuto;
    case kExitId:
        return m_btnExit;
    case kTipsId:
        return m_btnTips;
    default:
        return m_btnOption;
    }
}

void TableButtons::Enable(int id, bool on) {
    CSkinButton& button = Get(id);
    if (button.IsCreated()) button.Enable(on);
}

void TableButtons::OnClick(int id) {
    CSkinButton& button = Get(id);
    // A button that was never created passes this test, so its action can still be run by id.
    if (button.IsCreated() && !button.IsEnabled()) return;
    switch (id) {
    case kOptionId:
        OnOptionButton();
        break;
    case kAutoId:
        OnAutoPlayButton();
        break;
    case kExitId:
        OnExitButton();
        break;
    case kTipsId:
        OnTipsButton();
        break;
    default:
        break;
    }
}

void TableButtons::OnOptionButton() {
    if (m_optionDlg) return;
    m_optionDlg = std::make_unique<COptionDlg>(g_pMainDlg);
    m_optionDlg->SetOwner(&m_screen, WM_APP_TABLE_POPUP_DONE);
    COptionDlg* opened = m_optionDlg.get();
    // The dialog may already have been closed or replaced when the call returns, so the pointer is
    // only compared, and only the dialog opened here is dropped.
    if (!m_window.OpenOptionDialog(*opened) && m_optionDlg.get() == opened) m_optionDlg.reset();
}

void TableButtons::OnAutoPlayButton() {
    const bool on = g_Users[0].m_nAutoPlay == 0;
    g_Users[0].m_nAutoPlay = on ? 1 : 0;
    if (m_btnAuto.IsCreated()) {
        m_btnAuto.SetCheck(on);
        // The button stays locked for a while after each switch. A negative setting becomes 0
        // first, as the cast to unsigned would turn it into a huge time.
        m_btnAuto.DisableFor(static_cast<unsigned>(
            std::max(0, g_ConfigStore.GetInt("Timer", "AutoPlay", kDefaultAutoPlayLockMs))));
    }
    m_window.SendRequest(MakeAutoPlayRequest(g_wUserID, on ? 1 : 0));
    m_screen.UpdatePoints();
}

void TableButtons::OnTipsButton() {
    if (m_window.GetPrompt() != kPromptDiscard) return;
    m_window.SendRequest(MakeTableRequest(NET_T_TIPS_REQ, 0, g_wUserID));
}

void TableButtons::OnExitButton() {
    m_host.PlayTableSound(kSoundEffect, SkinSoundPath("Exit"));
    const int computers = CountComputers();
    int& leaveMode = m_round.m_nLeaveMode;
    // With only computers left, a pending leave after the game is dropped, and the click goes on
    // to the immediate leave below.
    if (leaveMode == kLeaveAfterGame && computers == 3) leaveMode = kLeaveNone;

    if (leaveMode == kLeaveAfterGame) {
        const int answer = m_window.AskConfirm(texts::kCancelLeaveQuestion);
        // If the table closed during the question, the leave mode stays as it was.
        if (!m_window.IsClosing() && answer == platform::IDOK) leaveMode = kLeaveNone;
        return;
    }
    // Someone other than a computer is still seated: answer 1 only notes the leave for after the
    // game, and play goes on.
    if (m_round.m_bGameRunning && computers < 3) {
        const int answer = m_window.RunEscapeDialog(kEscapeDialogSeconds);
        if (m_window.IsClosing()) return;
        if (answer == 1) leaveMode = kLeaveAfterGame;
        return;
    }
    if (m_round.m_bGameRunning) {
        const int answer = m_window.AskConfirm(texts::kLeaveTableQuestion);
        if (m_window.IsClosing() || answer != platform::IDOK) return;
    }
    // Disabled before leaving, so that OnClick drops a second click.
    Enable(kExitId, false);
    m_screen.LeaveTable(kLeaveNow);
}

void TableButtons::CloseOptionDialog() {
    if (!m_optionDlg) return;
    // Taken out first: the table holds no dialog while this one is destroyed.
    const std::unique_ptr<COptionDlg> dialog = std::move(m_optionDlg);
    dialog->Destroy();
}

void TableButtons::CloseInfoBox() {
    if (!m_pInfoBox) return;
    platform::Window* box = m_pInfoBox;
    // Cleared before the deletion is queued, so a repeated call finds nothing to delete.
    m_pInfoBox = nullptr;
    // The box may be reporting its end from inside its own handler: it goes when that is over.
    platform::DeleteWindowWhenIdle(box);
}

void TableButtons::SetPassWait(bool waiting) {
    // The flag is kept even without a window; only the cursor needs one.
    m_round.m_bPassWait = waiting;
    if (m_screen.IsCreated())
        m_screen.SetClassCursor(waiting ? platform::Cursor::Wait : platform::Cursor::Arrow);
}
