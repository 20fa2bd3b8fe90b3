/*
 * Runs a dialog of four skinned edit fields, filled from public members and read back into them on
 * OK. OnInitDialog creates the edits and buttons with empty rectangles, then CreateControls
 * places, colours and fills them from the skin, so the members must be set before the dialog
 * starts. Nothing here writes those members on Cancel. Skin faults do not stop the dialog: they
 * are gathered as bits in m_failures.
 */
#include "lobby/session_setting_dlg.h"

#include "foundation/ini_file.h"
#include "platform/core/text.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

namespace {

constexpr char kSessionSettingSection[] = "SessionSetting";

struct EditSkin {
    int id;
    const char* name; // the key prefix: "<name>Position", "<name>NormalColor", ...
};
// Drives both loops over the edits. A new row also needs a case in GetEdit and in the switch that
// fills the texts, or it would fall to their defaults: the Di edit and the password.
constexpr EditSkin kEdits[] = {{CSessionSettingDlg::kDiId, "Di"},
                               {CSessionSettingDlg::kTaiId, "Tai"},
                               {CSessionSettingDlg::kNoteId, "Note"},
                               {CSessionSettingDlg::kPasswordId, "Pass"}};

} // namespace

CSessionSettingDlg::CSessionSettingDlg(platform::Window* parent)
    : CSkinDialog(parent, CSize(320, 220)) {}

CSessionSettingDlg::~CSessionSettingDlg() = default;

CEditEx& CSessionSettingDlg::GetEdit(int id) {
    switch (id) {
    case kTaiId:
        return m_editTai;
    case kNoteId:
        return m_editNote;
    case kPasswordId:
        return m_editPassword;
    default:
        return m_editDi;
    }
}

bool CSessionSettingDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    for (const EditSkin& edit : kEdits) {
        CEditEx& control = GetEdit(edit.id);
        control.Create(*this, CRect(), edit.id);
        // Any text of any length: the cuts happen on OK.
        control.SetLimit(false, 0);
    }
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    // Has to follow the Create calls, because it moves, fills and shows controls that must already
    // exist.
    m_failures = CreateControls();
    ReportCreateFailure(kSessionSettingSection, m_failures);
    return true;
}

std::uint32_t CSessionSettingDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSessionSettingSection, "SessionSettingBmp", "");
    // A missing skin name and a bitmap that cannot be set give the same bit; with no name, the
    // pack is not asked at all.
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    // Only Failed counts as a fault, and both buttons share one bit, so the mask does not tell
    // which of them failed.
    if (SkinDialogButton(m_ok, kSessionSettingSection, "OK") == DialogButtonSkin::Failed)
        mask |= kFailButtons;
    if (SkinDialogButton(m_cancel, kSessionSettingSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailButtons;

    for (const EditSkin& edit : kEdits) {
        const std::string name = edit.name;
        const CRect place = g_SkinIni.GetRect(kSessionSettingSection, name + "Position", CRect());
        // With no usable position in the skin the edit is neither filled nor shown, and the mask
        // gets no bit for it.
        if (place.Width() <= 0) continue;
        CEditEx& control = GetEdit(edit.id);
        if (const platform::Font* font = DefaultFont()) control.SetFont(*font);
        control.SetHoverColors(true);
        control.Move(place);
        control.SetTextColor(
            g_SkinIni.GetColor(kSessionSettingSection, name + "NormalColor", kSkinNoColour),
            g_SkinIni.GetColor(kSessionSettingSection, name + "OverColor", kSkinNoColour));
        control.SetBackColor(
            g_SkinIni.GetColor(kSessionSettingSection, name + "NormalBackColor", kSkinNoColour),
            g_SkinIni.GetColor(kSessionSettingSection, name + "OverBackColor", kSkinNoColour));
        switch (edit.id) {
        case kDiId:
            control.SetText(std::to_string(m_nBase));
            break;
        case kTaiId:
            control.SetText(std::to_string(m_nTai));
            break;
        case kNoteId:
            control.SetText(m_strNote);
            break;
        default:
            control.SetText(m_strPassword);
            break;
        }
        control.Show(true);
    }
    return mask;
}

// The members are written before the base class handles OK, so the results are in place by the
// time it acts on the dialog. As an example of the cut, a password of 15 ASCII bytes and one
// two-byte character is 17 bytes long and keeps only the 15.
void CSessionSettingDlg::OnOK() {
    m_nBase = SkinTextToInt(m_editDi.GetText());
    m_nTai = SkinTextToInt(m_editTai.GetText());
    // Cut at a character boundary: a lone lead byte at the end would swallow what follows it
    // wherever the text is read character by character.
    m_strPassword = std::string(platform::Big5Truncate(m_editPassword.GetText(), kMaxPassword));
    m_strNote = std::string(platform::Big5Truncate(m_editNote.GetText(), kMaxNote));
    CSkinDialog::OnOK();
}
