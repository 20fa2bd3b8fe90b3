// The avatar editor's life and its buttons: start and result, what each press does to the
// composer's code, the selection, the preview, and the end reported to the main dialog.
#include "profile/face_diy_dlg.h"

#include "media/avatar_composer.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

#include <memory>

namespace {

bool IsAvatarCode(const std::string& code) {
    return code.size() == 34 || code.size() == 44;
}

} // namespace

CFaceDIYDlg::CFaceDIYDlg(platform::Window* parent)
    : CChildDialog(parent, CSize(400, 300)), m_selection(theFaceDIY) {}

CFaceDIYDlg::~CFaceDIYDlg() = default;

void CFaceDIYDlg::SetStart(const ChildDialogStart& start) {
    m_strCode = start.avatarCode;
}

ChildDialogResult CFaceDIYDlg::GetResult() const {
    ChildDialogResult result;
    result.avatarCode = m_strCode;
    return result;
}

CSkinButton* CFaceDIYDlg::Button(int id) {
    for (std::size_t i = 0; i < kFaceDIYButtonCount; ++i) {
        if (kFaceDIYButtons[i].id == id) return &m_buttons[i];
    }
    return nullptr;
}

bool CFaceDIYDlg::OnInitDialog() {
    CChildDialog::OnInitDialog();
    // The buttons of the dialog's template, hidden until the skin places them; the part
    // buttons are check boxes drawn as push buttons.
    for (std::size_t i = 0; i < kFaceDIYButtonCount; ++i) {
        const FaceDIYButton& button = kFaceDIYButtons[i];
        const bool part = button.action == FaceDIYAction::SelectPart;
        m_buttons[i].Create(*this, CRect(), button.id, {}, part ? BS_CHECKBOX : BS_PUSHBUTTON);
    }
    m_failures = CreateControls();
    ReportCreateFailure("FaceDiy", m_failures);
    SetSelection(0);
    return true;
}

void CFaceDIYDlg::SetSelection(int flags) {
    m_selection.Set(flags);
    for (const FaceDIYButton& button : kFaceDIYButtons) {
        if (button.action == FaceDIYAction::SelectPart)
            Button(button.id)->SetCheck(m_selection.IsChecked(button.part));
        else if (button.action == FaceDIYAction::Move)
            Button(button.id)->Enable(m_selection.MovesEnabled());
    }
}

void CFaceDIYDlg::RefreshPreview() {
    const std::unique_ptr<CImage> picture(theFaceDIY.Compose());
    if (!picture) {
        if (m_preview.IsCreated()) m_preview.Show(false);
        return;
    }
    if (m_preview.IsCreated())
        m_preview.SetImage(picture.get(), 0, 0, kAvatarSize, kAvatarSize, false, false);
    m_strCode = theFaceDIY.GetCode();
    if (!m_strCode.empty() && m_preview.IsCreated()) m_preview.Show(true);
}

void CFaceDIYDlg::OnButton(const FaceDIYButton& button) {
    switch (button.action) {
    case FaceDIYAction::Ok:
        OnOK();
        return;
    case FaceDIYAction::Cancel:
        OnCancel();
        return;
    case FaceDIYAction::Random:
        m_selection.Randomize();
        break;
    case FaceDIYAction::Move:
        if (!m_selection.Move(button.dx, button.dy)) return;
        break;
    case FaceDIYAction::SelectPart:
        m_selection.PressPart(button.part);
        // The press toggled the box by itself; the selection decides every box.
        SetSelection(m_selection.Get());
        return;
    case FaceDIYAction::StepStyle:
        m_selection.StepStyle(button.part, button.step);
        break;
    }
    RefreshPreview();
}

void CFaceDIYDlg::OnOK() {
    m_strCode = theFaceDIY.GetCode();
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId,
                     IsAvatarCode(m_strCode) ? platform::IDOK : platform::IDCANCEL);
}

void CFaceDIYDlg::OnCancel() {
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDCANCEL);
}

std::intptr_t CFaceDIYDlg::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_COMMAND) {
        const int id = static_cast<int>(platform::LowWord(message.wParam));
        if (const FaceDIYButton* button = FindFaceDIYButton(id)) {
            OnButton(*button);
            return 0;
        }
    }
    return CChildDialog::OnMessage(message);
}

// A press on the preview is the dialog's own, so that the picture drags the dialog too.
void CFaceDIYDlg::OnPreviewMessage(const platform::Message& message) {
    if (message.id != platform::WM_LBUTTONDOWN) return;
    const CPoint at = ScreenToClient(m_preview.ClientToScreen(
        CPoint(platform::GetXLParam(message.lParam), platform::GetYLParam(message.lParam))));
    platform::PostMessage(Handle(), platform::Message{platform::WM_LBUTTONDOWN, message.wParam,
                                                      platform::MakeLParam(at.x, at.y)});
}
