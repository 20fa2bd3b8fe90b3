/*
 * Shows a small skinned box for one typed name and hands the text back through m_strName.
 * OnInitDialog creates the controls with empty rectangles, and CreateControls then places and
 * paints them from the skin settings. Each picture that does not load adds a bit to a failure
 * mask, which is reported but does not stop the dialog from opening.
 */
#include "lobby/add_friend_dlg.h"

#include "foundation/ini_file.h"
#include "lobby/friend_list_packets.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

namespace {

constexpr char kSection[] = "AddFriend";

} // namespace

CAddFriendDlg::CAddFriendDlg(bool friendMode, platform::Window* parent)
    : CSkinDialog(parent, CSize(260, 120)), m_bFriendMode(friendMode) {}

CAddFriendDlg::~CAddFriendDlg() = default;

bool CAddFriendDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    m_edit.Create(*this, CRect(), kAccountId);
    m_edit.SetLimit(true, static_cast<std::uint16_t>(kMaxFriendNameBytes));
    m_failures = CreateControls();
    ReportCreateFailure(kSection, m_failures);
    CenterWindow(Parent());
    if (m_edit.IsVisible()) m_edit.SetFocus();
    return true;
}

std::uint32_t CAddFriendDlg::CreateControls() {
    std::uint32_t mask = 0;
    // The mode changes only the background picture; both lists share the same positions, buttons
    // and colours.
    const std::string skin =
        g_SkinIni.GetString(kSection, m_bFriendMode ? "GoodFriendBmp" : "BadFriendBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;
    if (SkinDialogButton(m_ok, kSection, "Add") == DialogButtonSkin::Failed) mask |= kFailOk;
    if (SkinDialogButton(m_cancel, kSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailCancel;

    // Without a position the edit control is not shown and no failure bit is set; OnInitDialog
    // then finds it invisible and leaves the focus alone.
    const CRect place = g_SkinIni.GetRect(kSection, "AccountPosition", CRect());
    if (!place.IsRectEmpty()) {
        if (const platform::Font* font = DefaultFont()) m_edit.SetFont(*font);
        m_edit.SetHoverColors(true);
        m_edit.Move(place);
        m_edit.SetTextColor(g_SkinIni.GetColor(kSection, "AccountNormalTextColor", kSkinNoColour),
                            g_SkinIni.GetColor(kSection, "AccountOverTextColor", kSkinNoColour));
        m_edit.SetBackColor(g_SkinIni.GetColor(kSection, "AccountNormalBackColor", kSkinNoColour),
                            g_SkinIni.GetColor(kSection, "AccountOverBackColor", kSkinNoColour));
        m_edit.Show(true);
    }
    return mask;
}

void CAddFriendDlg::OnOK() {
    // Taken before the base class handles OK, so m_strName is already filled when the dialog ends.
    m_strName = m_edit.GetText();
    CSkinDialog::OnOK();
}
