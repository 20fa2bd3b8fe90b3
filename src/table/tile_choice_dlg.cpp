/*
 * Runs a modal choice among tile pictures against a countdown. OnInitDialog creates the controls,
 * loads the skin, has the derived dialog paint all choices into one shared picture, then lays out
 * a button per choice, each showing its own slice. A click reaches OnMessage as WM_COMMAND, where
 * the derived dialog takes the choice before the dialog ends; the countdown running out goes the
 * way of Cancel.
 */
#include "table/tile_choice_dlg.h"

#include "media/image_cache.h"
#include "platform/core/loop.h"
#include "skin/control_edge.h"
#include "skin/skin_failure.h"
#include "skin/skin_messages.h"
#include "table/claim_dialog_parts.h"

#include <string>
#include <vector>

namespace {

// The system menu colour the picture starts in.
constexpr COLORREF kMenuColour = RGB(0xF0, 0xF0, 0xF0);
constexpr int kButtonWidth = 100;

} // namespace

CTileChoiceDlg::CTileChoiceDlg(const Look& look)
    : CSkinDialog(nullptr, CSize(320, 120)), m_look(look) {}

CTileChoiceDlg::~CTileChoiceDlg() = default;

CTileChoiceButton* CTileChoiceDlg::GetChoiceButton(int k) {
    // The limit is the dialog's own button count, which must not exceed kMaxChoices, the size of
    // the array.
    return k >= 0 && k < m_look.buttons ? &m_btnChoices[static_cast<std::size_t>(k)] : nullptr;
}

bool CTileChoiceDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The items of the template, hidden until the layout shows them.
    m_stcTimer.Create(*this, CRect(), kTimerLabelId);
    m_btnCancel.Create(*this, CRect(), platform::IDCANCEL);
    for (int k = 0; k < m_look.buttons; ++k)
        m_btnChoices[static_cast<std::size_t>(k)].Create(*this, CRect(), m_look.firstButtonId + k);

    m_failures = CreateControls();
    ReportCreateFailure(m_look.section, m_failures);
    // Without a window there is nothing to lay out or time; the failure mask is already stored and
    // reported.
    if (!IsCreated()) return true;
    LayoutChoices();
    claim_dialog::StartCountdown(*this, m_nSeconds);
    return true;
}

std::uint32_t CTileChoiceDlg::CreateControls() {
    using claim_dialog::kControlSection;
    std::uint32_t mask = 0;
    if (!claim_dialog::LoadDialogSkin(*this, m_look.section, m_look.skinKey, m_skinIni))
        mask |= claim_dialog::kFailSkin;

    std::vector<int> place;
    m_skinIni.GetIntArray(kControlSection, "CancelPosition", place);
    // Any other number of values leaves Cancel hidden and unskinned, without setting a failure
    // bit.
    if (place.size() == 5) {
        if (claim_dialog::SkinButton(m_btnCancel, *this, m_skinIni, "Cancel",
                                     m_look.cancelDefault)) {
            AddAnchor(platform::IDCANCEL, place, 1);
            m_btnCancel.Show(true);
        } else {
            mask |= claim_dialog::kFailCancel;
        }
    }
    m_countdownFont = claim_dialog::CountdownFont();
    claim_dialog::SetUpCountdownLabel(m_stcTimer, *this, m_skinIni, m_nSeconds, m_countdownFont);

    // This comes last, so a failed picture still leaves Cancel and the countdown set up; only the
    // painting is skipped.
    if (!m_picture.Create(m_look.pictureWidth, m_look.pictureHeight)) return mask | kFailPicture;
    BuildPicture();
    return mask;
}

void CTileChoiceDlg::BuildPicture() {
    m_picture.Fill(kMenuColour);
    const std::string name = g_SkinIni.GetString("Image", "CardDown", "");
    const CImage* sheet = name.empty() ? nullptr : theImageReader.GetImage(name);
    // With no sheet the buttons show the plain menu colour, and no failure is recorded.
    if (!sheet) return;
    PaintTiles(m_picture, *sheet);
    tile_choice::BlackenKeyColour(m_picture);
}

void CTileChoiceDlg::LayoutChoices() {
    using claim_dialog::kControlSection;
    const int count = ChoiceCount();
    // Each choice count has its own layout keys: three choices read Button3Width, Button3StartX
    // and Button3StartY. With a StartX of 10 the third button begins at 10 + 100 * 2 = 210.
    const std::string set = "Button" + std::to_string(count);
    const int width = m_skinIni.GetInt(kControlSection, set + "Width", 0);
    const int startX = m_skinIni.GetInt(kControlSection, set + "StartX", 0);
    const int startY = m_skinIni.GetInt(kControlSection, set + "StartY", 0);
    for (int k = 0; k < count && k < m_look.buttons; ++k) {
        CTileChoiceButton& button = m_btnChoices[static_cast<std::size_t>(k)];
        const int x = startX + kButtonWidth * k;
        button.Move(CRect(x, startY, x + kButtonWidth, startY + m_look.buttonHeight));
        button.SetSlice(&m_picture, k, m_look.pictureHeight);
        button.Show(true);
    }
    claim_dialog::PlaceRightEdge(*this, m_skinIni, width);
}

std::intptr_t CTileChoiceDlg::OnMessage(const platform::Message& message) {
    if (message.id == WM_APP_BUTTON_NOTIFY) return 0;
    if (message.id == platform::WM_COMMAND) {
        const int k = static_cast<int>(platform::LowWord(message.wParam)) - m_look.firstButtonId;
        if (k >= 0 && k < m_look.buttons) {
            // A button without a choice behind it does nothing, and the dialog stays open.
            // TakeChoice runs before EndModal so that the tiles already hold the choice when
            // DoModal returns.
            if (HasChoice(k)) {
                TakeChoice(k);
                KillTimer(kCountdownTimer);
                EndModal(platform::IDOK);
            }
            return 0;
        }
    }
    return CSkinDialog::OnMessage(message);
}

void CTileChoiceDlg::OnOK() {}

void CTileChoiceDlg::OnCancel() {
    KillTimer(kCountdownTimer);
    CSkinDialog::OnCancel();
}

void CTileChoiceDlg::OnTimer(std::uint32_t id) {
    if (id != kCountdownTimer) {
        CSkinDialog::OnTimer(id);
        return;
    }
    if (!claim_dialog::CountdownTick(m_nSeconds, m_stcTimer)) return;
    // Stopping the timer first keeps a later tick from posting a second cancel. The posted command
    // is handled after this handler has returned.
    KillTimer(kCountdownTimer);
    platform::PostMessage(
        Handle(),
        platform::Message{platform::WM_COMMAND, platform::MakeWParam(platform::IDCANCEL, 0), 0});
}
