/*
 * Shows one set of statistics as skinned labels and reports OK or Cancel to another window.
 * OnInitDialog creates the button and labels, then CreateControls places them and writes the texts
 * that StatisticsTexts makes from m_values. The values are read only at that moment, so a later
 * change to m_values does not reach the labels. SetNotify names the window and message that the
 * two handlers post through.
 */
#include "lobby/statistics_dlg.h"

#include "foundation/ini_file.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

#include <string>

namespace {

constexpr char kSection[] = "Statistics";

// The key prefix of each label: "<name>Position", "<name>TextColor", "<name>BackColor".
constexpr const char* kLabelNames[kStatLabelCount] = {
    "Zhimo",    "Hu",        "Gun",    "Lose",    "WinRate", "LoseRate",
    "WinRound", "LoseRound", "WinTai", "LoseTai", "Round",   "Info"};

} // namespace

CStatisticsDlg::CStatisticsDlg(platform::Window* parent) : CSkinDialog(parent, CSize(380, 290)) {}

CStatisticsDlg::~CStatisticsDlg() = default;

void CStatisticsDlg::SetNotify(platform::Hwnd window, std::uint32_t message) {
    m_notify.Set(window, message);
}

bool CStatisticsDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_ok.Create(*this, CRect(), platform::IDOK);
    // One index links kLabelIds, kLabelNames, m_labels and the texts. All follow the order of
    // StatisticsLabel, so reordering one means reordering the others.
    for (int i = 0; i < kStatLabelCount; ++i)
        m_labels[i].Create(*this, CRect(), kLabelIds[i]);
    m_failures = CreateControls();
    ReportCreateFailure(kSection, m_failures);
    return true;
}

std::uint32_t CStatisticsDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "StatisticsBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    if (SkinDialogButton(m_ok, kSection, "OK") == DialogButtonSkin::Failed) mask |= kFailOk;

    const std::array<std::string, kStatLabelCount> texts = StatisticsTexts(m_values);
    for (int i = 0; i < kStatLabelCount; ++i) {
        const std::string name = kLabelNames[i];
        const CRect place = g_SkinIni.GetRect(kSection, name + "Position", CRect());
        // A label without a place in the skin gets no text and is not shown; this is not counted
        // as a failure.
        if (place.IsRectEmpty()) continue;
        CStaticEx& label = m_labels[i];
        label.SetTextFont(DefaultFont());
        label.SetTextColor(g_SkinIni.GetColor(kSection, name + "TextColor", kSkinNoColour),
                           kSkinNoColour, kSkinNoColour);
        label.SetBackColor(g_SkinIni.GetColor(kSection, name + "BackColor", kSkinNoColour),
                           kSkinNoColour, kSkinNoColour);
        // A press on a label is a press on the dialog, which drags it.
        label.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
        label.Move(place);
        label.SetText(texts[i]);
        label.Show(true);
    }
    return mask;
}

// The base class is not called, here or in OnCancel, so a press only posts a message and the owner
// decides when the dialog goes.
void CStatisticsDlg::OnOK() {
    m_notify.PostOnce(kTemplateId, 1);
}

void CStatisticsDlg::OnCancel() {
    m_notify.PostOnce(kTemplateId, 2);
}
