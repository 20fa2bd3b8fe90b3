/*
 * Shows a skinned picture over its owner and closes it after a set time. Initialisation loads the
 * picture, records a failed load as bit 0x1, places the box and starts the timer; the timer then
 * posts the cancel command that ends the dialog. The opener has to set the duration before the box
 * is created, because it is read once, when the timer starts.
 */
#include "room/to_be_master_dlg.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

namespace {

constexpr char kSection[] = "ToBeMaster";

} // namespace

CToBeMasterDlg::CToBeMasterDlg(platform::Window* owner)
    : CSkinDialog(owner, CSize(300, 120)), m_pOwner(owner) {}

CToBeMasterDlg::~CToBeMasterDlg() = default;

bool CToBeMasterDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "ToBeMasterBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= 0x1;
    m_failures = mask;
    ReportCreateFailure(kSection, m_failures);
    // Placing the box and starting the timer need an existing window, so both are skipped without
    // one.
    if (!IsCreated()) return true;

    if (m_pOwner && m_pOwner->IsCreated()) {
        // Centred on the owner, then raised by 50 pixels.
        const CRect owner = m_pOwner->GetWindowRect();
        const CRect client = GetClientRect();
        // With an owner at left 100, 800 wide, and a box 300 wide, x is 100 + 250 = 350.
        const int x = owner.left + (owner.Width() - client.Width()) / 2;
        const int y = owner.top + (owner.Height() - client.Height()) / 2 - 50;
        Move(CRect(x, y, x + client.Width(), y + client.Height()));
    }
    SetTimer(kCloseTimer, m_dwDuration);
    return true;
}

void CToBeMasterDlg::OnTimer(std::uint32_t id) {
    if (id == kCloseTimer) {
        // The timer would repeat, so it is stopped before the single cancel is posted.
        KillTimer(kCloseTimer);
        platform::PostMessage(Handle(),
                              platform::Message{platform::WM_COMMAND,
                                                platform::MakeWParam(platform::IDCANCEL, 0), 0});
        return;
    }
    CSkinDialog::OnTimer(id);
}
