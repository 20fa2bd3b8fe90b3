/*
 * Turns an offer mask into a row of buttons and the user's answer into one posted message. The
 * owner must set m_dwActionMask and m_nSeconds before the window is created, because OnInitDialog
 * skins and lays out the bar from them and then starts the countdown. A click, Cancel and the last
 * tick all meet in Choose, which overwrites the mask with the answer and calls Report; m_bReported
 * lets only the first of them through.
 */
#include "table/wait_action_dlg.h"

#include "platform/core/loop.h"
#include "skin/skin_failure.h"
#include "skin/skin_messages.h"
#include "table/claim_dialog_parts.h"
#include "table/qinvar16_wnd.h"

namespace {

constexpr char kSection[] = "WaitAction";

} // namespace

// The row number ties an action to its button in m_btnActions and to its bit in the failure mask,
// so reordering the rows changes both along with the layout. The bits are those of ClaimAction.
const std::array<CWaitActionDlg::Action, CWaitActionDlg::kActionCount> CWaitActionDlg::kActions = {
    {{0x20, 1058, "Zhimo"},
     {0x10, 1057, "Hu"},
     {0x08, 1062, "Listen"},
     {0x04, 1059, "Gang"},
     {0x02, 1060, "Pon"},
     {0x01, 1061, "Eat"}}};

CWaitActionDlg::CWaitActionDlg(platform::Window* owner)
    // The window stands above the owner's top-level window (a child window cannot own one);
    // the report goes to the owner itself.
    : CSkinDialog(owner ? owner->TopLevel() : nullptr, CSize(360, 60)), m_pOwner(owner) {}

CWaitActionDlg::~CWaitActionDlg() = default;

CSkinButton* CWaitActionDlg::GetActionButton(std::uint32_t bit) {
    for (int i = 0; i < kActionCount; ++i)
        if (kActions[i].bit == bit) return &m_btnActions[i];
    return nullptr;
}

bool CWaitActionDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The items of the template, hidden until the layout shows them.
    m_stcTimer.Create(*this, CRect(), kTimerLabelId);
    m_btnCancel.Create(*this, CRect(), platform::IDCANCEL);
    for (int i = 0; i < kActionCount; ++i)
        m_btnActions[i].Create(*this, CRect(), kActions[i].controlId);

    m_failures = CreateControls();
    ReportCreateFailure(kSection, m_failures);
    // If the window is gone after the failure report, there is nothing to lay out and no countdown
    // to start.
    if (!IsCreated()) return true;
    LayoutBar();
    claim_dialog::StartCountdown(*this, m_nSeconds);
    return true;
}

std::uint32_t CWaitActionDlg::CreateControls() {
    std::uint32_t mask = 0;
    if (!claim_dialog::LoadDialogSkin(*this, kSection, "WaitActionIni", m_skinIni))
        mask |= claim_dialog::kFailSkin;
    if (claim_dialog::SkinButton(m_btnCancel, *this, m_skinIni, "Cancel"))
        m_btnCancel.Show(true);
    else
        mask |= claim_dialog::kFailCancel;
    // A failed button sets bit 2 + i: Zhimo 0x04, Pon 0x40, Eat 0x80.
    for (int i = 0; i < kActionCount; ++i)
        if (!claim_dialog::SkinButton(m_btnActions[i], *this, m_skinIni, kActions[i].name))
            mask |= 0x4u << i;
    m_countdownFont = claim_dialog::CountdownFont();
    claim_dialog::SetUpCountdownLabel(m_stcTimer, *this, m_skinIni, m_nSeconds, m_countdownFont);
    return mask;
}

void CWaitActionDlg::LayoutBar() {
    using claim_dialog::kControlSection;
    const int interval = m_skinIni.GetInt(kControlSection, "Interval", 8);
    const CPoint start = m_skinIni.GetPoint(kControlSection, "ButtonStartPos", CPoint(0, 0));
    const int endExtend = m_skinIni.GetInt(kControlSection, "EndExtendLength", 0);
    int x = start.x;
    int width = start.x;
    // Puts a button at x and advances past it: with start 10, interval 8 and three buttons 60
    // wide, the left edges are 10, 78 and 146, and width ends at 214, the gap after Cancel
    // included.
    const auto place = [&](CSkinButton& button) {
        const CRect rect = button.GetWindowRect();
        button.Move(CRect(x, start.y, x + rect.Width(), start.y + rect.Height()));
        button.Show(true);
        button.Enable(true);
        x += rect.Width() + interval;
        width += rect.Width() + interval;
    };
    for (int i = 0; i < kActionCount; ++i)
        if (m_dwActionMask & kActions[i].bit) place(m_btnActions[i]);
    place(m_btnCancel);
    claim_dialog::PlaceRightEdge(*this, m_skinIni, width + endExtend);
}

std::intptr_t CWaitActionDlg::OnMessage(const platform::Message& message) {
    if (message.id == WM_APP_BUTTON_NOTIFY) return 0;
    if (message.id == platform::WM_COMMAND) {
        const int id = static_cast<int>(platform::LowWord(message.wParam));
        for (const Action& action : kActions) {
            if (action.controlId != id) continue;
            // A button outside the offer is swallowed without an answer. Cancel's id is not in the
            // table and goes on to the base class.
            if (m_dwActionMask & action.bit) Choose(action.bit);
            return 0;
        }
    }
    return CSkinDialog::OnMessage(message);
}

void CWaitActionDlg::OnOK() {}

void CWaitActionDlg::OnCancel() {
    Choose(0);
}

void CWaitActionDlg::OnTimer(std::uint32_t id) {
    if (id != kCountdownTimer) {
        CSkinDialog::OnTimer(id);
        return;
    }
    // A tick that still arrives after the report must not count down further.
    if (m_bReported) return;
    if (claim_dialog::CountdownTick(m_nSeconds, m_stcTimer)) Choose(0);
}

void CWaitActionDlg::Choose(std::uint32_t mask) {
    // The mask the owner reads stays what was reported: a late click changes nothing.
    if (m_bReported) return;
    m_dwActionMask = mask;
    Report();
}

void CWaitActionDlg::Report() {
    m_bReported = true;
    KillTimer(kCountdownTimer);
    if (!m_pOwner) return;
    platform::Window* owner = m_pOwner;
    m_pOwner = nullptr;
    if (!owner->IsCreated()) return;
    // Posting instead of calling lets the handler that led here return before the owner destroys
    // the bar.
    platform::PostMessage(owner->Handle(),
                          platform::Message{WM_APP_TABLE_POPUP_DONE,
                                            static_cast<std::uintptr_t>(kTemplateId),
                                            static_cast<std::intptr_t>(m_dwContext)});
}
