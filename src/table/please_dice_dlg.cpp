#include "table/please_dice_dlg.h"

#include "foundation/ini_file.h"
#include "platform/core/loop.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

namespace {

constexpr char kSection[] = "PleaseDice";

} // namespace

CPleaseDiceDlg::CPleaseDiceDlg(platform::Window* owner)
    : CSkinDialog(owner, CSize(240, 120)), m_pOwner(owner) {}

CPleaseDiceDlg::~CPleaseDiceDlg() = default;

bool CPleaseDiceDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "PleaseDiceBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= 0x1;
    m_failures = mask;
    ReportCreateFailure(kSection, m_failures);
    return true;
}

std::intptr_t CPleaseDiceDlg::OnMessage(const platform::Message& message) {
    if (message.id != platform::WM_LBUTTONDOWN) return CSkinDialog::OnMessage(message);
    // The click goes through the message queue, so the table takes it after this press is
    // over, even when the table destroys this dialog on it. No drag of the picture.
    if (m_pOwner && m_pOwner->IsCreated())
        platform::PostMessage(m_pOwner->Handle(),
                              platform::Message{platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                                                platform::MakeLParam(kClickX, kClickY)});
    return 0;
}
