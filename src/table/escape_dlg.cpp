/*
 * Asks a question with two buttons and cancels itself when its time runs out. OnInitDialog creates
 * the buttons, then CreateControls skins them and gathers failures as bits, and the timer starts
 * last. Both the wait-exit button and the timeout arrive as WM_COMMAND: OnMessage turns the first
 * into OnOK and leaves the second to CSkinDialog.
 */
#include "table/escape_dlg.h"

#include "foundation/ini_file.h"
#include "platform/core/loop.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

namespace {

constexpr char kSection[] = "Escape";

} // namespace

CEscapeDlg::CEscapeDlg() : CSkinDialog(nullptr, CSize(300, 140)) {}

CEscapeDlg::~CEscapeDlg() = default;

bool CEscapeDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The items of the dialog's template, hidden until skinned.
    m_btnCancel.Create(*this, CRect(), platform::IDCANCEL);
    m_btnWaitExit.Create(*this, CRect(), kWaitExitId);

    m_failures = CreateControls();
    ReportCreateFailure(kSection, m_failures);
    // m_nSeconds is read only here, so it must be set before the dialog opens; 10 gives a timer of
    // 10000 milliseconds.
    if (IsCreated() && m_nSeconds > 0)
        SetTimer(kCloseTimer, static_cast<unsigned>(m_nSeconds) * 1000u);
    return true;
}

std::uint32_t CEscapeDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "EscapeBmp", "");
    // A missing name counts as a failed picture, and the buttons are still skinned after either.
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;
    // Both buttons report a failed bitmap in the same bit.
    if (SkinDialogButton(m_btnCancel, kSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailButton;
    if (SkinDialogButton(m_btnWaitExit, kSection, "WaitExit") == DialogButtonSkin::Failed)
        mask |= kFailButton;
    return mask;
}

std::intptr_t CEscapeDlg::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_COMMAND && platform::LowWord(message.wParam) == kWaitExitId) {
        OnOK();
        return 0;
    }
    return CSkinDialog::OnMessage(message);
}

void CEscapeDlg::OnTimer(std::uint32_t id) {
    if (id != kCloseTimer) {
        CSkinDialog::OnTimer(id);
        return;
    }
    // Stopped first, so that a repeating timer cannot post a second cancel.
    KillTimer(kCloseTimer);
    platform::PostMessage(
        Handle(),
        platform::Message{platform::WM_COMMAND, platform::MakeWParam(platform::IDCANCEL, 0), 0});
}
