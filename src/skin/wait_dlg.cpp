/*
 * Builds the box from the skin description and keeps it open while a connection attempt runs. A
 * timer started after the controls are made reads the shared progress word every 200 ms and closes
 * the box when its ended bit is set; Cancel first sets the cancelled bit in the same word. Both
 * paths stop the timer and finish in CSkinDialog::OnCancel.
 */
#include "skin/wait_dlg.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/wait_animation.h"
#include "texts/texts.h"

namespace {

constexpr char kSection[] = "Wait";

} // namespace

CWaitDlg::CWaitDlg(platform::Window* parent) : CSkinDialog(parent, CSize(260, 90)) {
    SetWindowStyle(platform::kWindowTool);
}

CWaitDlg::~CWaitDlg() = default;

bool CWaitDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    SetTitle(texts::kConnectingTitle);
    m_failures = CreateControls();
    ReportCreateFailure("Wait", m_failures);
    if (!IsCreated()) return true;
    SetTimer(kPollTimer, kPollMs);
    CenterWindow(g_pMainDlg && g_pMainDlg->IsCreated() ? g_pMainDlg : nullptr);
    SetTopMost(true);
    return true;
}

// Failures add up and stop nothing: a missing skin and an unreadable animation give 0x1 | 0x4 =
// 0x5. A place without width means no animation and sets no bit.
std::uint32_t CWaitDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "WaitBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    if (SkinDialogButton(m_cancel, kSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailCancel;

    const CRect place = g_SkinIni.GetRect(kSection, "AnimPosition", CRect());
    if (place.Width() > 0 && !CreateWaitAnimation(*this, m_animation, place, kAnimationId,
                                                  g_SkinIni.GetString(kSection, "AnimFile", "")))
        mask |= kFailAnimation;
    return mask;
}

void CWaitDlg::OnTimer(std::uint32_t id) {
    if (id == kPollTimer && (g_nConnectCancel.load() & kConnectAttemptEnded) != 0) {
        // The attempt is over: close without touching the cancel half.
        KillTimer(kPollTimer);
        CSkinDialog::OnCancel();
        return;
    }
    CSkinDialog::OnTimer(id);
}

void CWaitDlg::OnOK() {}

void CWaitDlg::OnCancel() {
    // An atomic or keeps whatever other bits are set meanwhile.
    g_nConnectCancel.fetch_or(kConnectCancelled);
    KillTimer(kPollTimer);
    CSkinDialog::OnCancel();
}
