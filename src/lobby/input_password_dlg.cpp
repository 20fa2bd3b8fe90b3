/*
 * Asks for a password in a small skinned dialog whose result is left in m_strPassword. The
 * controls are created bare and then dressed from the InputPassword section of the shared skin
 * settings, with failures gathered in a mask and reported once.
 */
#include "lobby/input_password_dlg.h"

#include "foundation/ini_file.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

namespace {

constexpr char kSection[] = "InputPassword";

} // namespace

CInputPasswordDlg::CInputPasswordDlg(platform::Window* parent)
    : CSkinDialog(parent, CSize(260, 120)) {}

CInputPasswordDlg::~CInputPasswordDlg() = default;

bool CInputPasswordDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The items of the dialog's template, hidden until skinned.
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    m_edit.Create(*this, CRect(), kPasswordId);
    m_edit.SetCentred(true);
    // A text already in m_strPassword is offered for editing.
    m_edit.SetText(m_strPassword);

    m_failures = CreateControls();
    ReportCreateFailure(kSection, m_failures);
    if (m_edit.IsVisible()) m_edit.SetFocus();
    return true;
}

std::uint32_t CInputPasswordDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "InputPasswordBmp", "");
    // An empty name is caught before the pack is asked for a file; a missing name and an unusable
    // picture set the same bit.
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    if (SkinDialogButton(m_ok, kSection, "OK") == DialogButtonSkin::Failed) mask |= kFailOk;
    if (SkinDialogButton(m_cancel, kSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailCancel;

    const CRect place = g_SkinIni.GetRect(kSection, "PasswordPosition", CRect());
    // Without a rectangle in the skin the input stays hidden and gets no focus, yet no failure bit
    // is set for it.
    if (!place.IsRectEmpty()) {
        if (const platform::Font* font = DefaultFont()) m_edit.SetFont(*font);
        m_edit.SetHoverColors(true);
        m_edit.Move(place);
        m_edit.SetTextColor(g_SkinIni.GetColor(kSection, "PasswordNormalTextColor", kSkinNoColour),
                            g_SkinIni.GetColor(kSection, "PasswordOverTextColor", kSkinNoColour));
        m_edit.SetBackColor(g_SkinIni.GetColor(kSection, "PasswordNormalBackColor", kSkinNoColour),
                            g_SkinIni.GetColor(kSection, "PasswordOverBackColor", kSkinNoColour));
        m_edit.Show(true);
    }
    return mask;
}

void CInputPasswordDlg::OnOK() {
    // The text is taken before the base class handles OK, while the edit control is still there to
    // be read.
    m_strPassword = m_edit.GetText();
    CSkinDialog::OnOK();
}
