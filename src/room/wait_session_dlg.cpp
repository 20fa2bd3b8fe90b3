/*
 * Shows a waiting box with an animation and lets the user withdraw a pending join request once.
 * Initialisation makes the Cancel button, skins the controls and centres the box; pressing Cancel
 * then sends the withdrawal and notifies the lobby by a posted message. The cancel block links the
 * two: it starts set, so Cancel stays dead unless the creator clears it before Create.
 */
#include "room/wait_session_dlg.h"

#include "foundation/ini_file.h"
#include "net/network_client.h"
#include "net/outgoing_packet.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/wait_animation.h"

namespace {

constexpr char kWaitSessionSection[] = "WaitSession";

} // namespace

CWaitSessionDlg::CWaitSessionDlg(platform::Window* parent) : CSkinDialog(parent, CSize(260, 90)) {
    SetWindowStyle(platform::kWindowTool);
}

CWaitSessionDlg::~CWaitSessionDlg() = default;

bool CWaitSessionDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // Made with an empty rectangle before CreateControls, which skins it and sets its enabled
    // state.
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    m_failures = CreateControls();
    ReportCreateFailure(kWaitSessionSection, m_failures);
    // The box stays where it was put.
    SetDraggable(false);
    SetDoubleClickToggle(false);
    if (IsCreated()) CenterWindow(m_pLobby ? m_pLobby : Parent());
    return true;
}

std::uint32_t CWaitSessionDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kWaitSessionSection, "WaitSessionBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    const CRect place = g_SkinIni.GetRect(kWaitSessionSection, "WaitSessionAnimPosition", CRect());
    // An empty rectangle means the skin has no animation, which is not counted as a failure.
    if (!place.IsRectEmpty() &&
        !CreateWaitAnimation(*this, m_animation, place, kAnimationId,
                             g_SkinIni.GetString(kWaitSessionSection, "WaitSessionAnim", "")))
        mask |= kFailAnimation;

    if (SkinDialogButton(m_cancel, kWaitSessionSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailCancel;
    // A block set before Create shows at once as a disabled button.
    m_cancel.Enable(!m_bCancelBlocked);
    return mask;
}

// Overrides the base so that Enter does not end the box.
void CWaitSessionDlg::OnOK() {}

// The base OnCancel is not called, so the box stays open until its owner destroys it.
void CWaitSessionDlg::OnCancel() {
    if (m_bCancelBlocked) return;
    // One withdrawal per request: a second press (button or Escape) sends nothing more.
    m_bCancelBlocked = true;
    if (m_cancel.IsCreated()) m_cancel.Enable(false);

    // When no packet can be made nothing is sent, but the lobby is still notified below.
    if (Packet* packet = MakeOutgoingPacket(NET_JOIN_CANCEL, kPacketHeadSize))
        theNetworkClient.SendPacket(packet, kPacketHeadSize, false);
    if (m_pLobby) platform::PostMessage(m_pLobby->Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
}

std::intptr_t CWaitSessionDlg::OnMessage(const platform::Message& message) {
    // Presses on the surface are swallowed: the box is neither dragged nor resized.
    if (message.id == platform::WM_LBUTTONDOWN || message.id == platform::WM_LBUTTONDBLCLK)
        return 0;
    return CSkinDialog::OnMessage(message);
}
