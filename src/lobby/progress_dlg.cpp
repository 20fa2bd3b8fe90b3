/*
 * Shows one table's progress as a line of text and a bar. The caller sets the public fields first;
 * OnInitDialog creates the three controls with empty rectangles, and CreateControls then skins,
 * places and fills them from the fields. The values are read only there, so changing a field
 * afterwards does not change what is shown. Failures are gathered as bits in m_failures and
 * reported once, at the end of creation.
 */
#include "lobby/progress_dlg.h"

#include "foundation/ini_file.h"
#include "platform/gfx/gdi.h"
#include "skin/dialog_button_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"
#include "texts/texts.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kSection[] = "Progress";
// The name the box gives in its warning.
constexpr char kWarningName[] = "Prgress";
constexpr COLORREF kBarColour = RGB(0x2F, 0x7A, 0x4B);
constexpr COLORREF kBarBackColour = RGB(0xFB, 0xF3, 0xDF);
constexpr COLORREF kBarInk = RGB(0x3A, 0x24, 0x10);
// Two bytes a character.
using texts::kWind;
using texts::kWinds;

// The numbers are shown unsigned: a round or hand count never reads as negative.
std::string Format(const char* format, unsigned value) {
    char buffer[64];
    // snprintf cuts at the buffer's size and ends the text with a NUL, so a long result loses its
    // tail but does not overrun.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

CProgressDlg::CProgressDlg(platform::Window* parent) : CSkinDialog(parent, CSize(280, 130)) {}

CProgressDlg::~CProgressDlg() = default;

std::string CProgressDlg::FormatWinds(std::uint8_t winds) {
    // Two decimal digits in one byte: 23 gives prevailing 2 and hand 3. A zero digit, as in 20, or
    // one above 4 gives an empty text.
    const int prevailing = winds / 10, hand = winds % 10;
    if (prevailing < 1 || prevailing > 4 || hand < 1 || hand > 4) return {};
    std::string text = "[ ";
    // Each wind takes two bytes in kWinds, so wind 2 starts at offset 2 and wind 3 at offset 4.
    text.append(kWinds + 2 * (prevailing - 1), 2);
    text += kWind;
    text.append(kWinds + 2 * (hand - 1), 2);
    text += " ]";
    return text;
}

std::string CProgressDlg::FormatMessage(std::uint16_t table, std::uint32_t round,
                                        std::uint32_t hand, std::uint8_t winds) {
    std::string text = Format(texts::kProgressTableFormat, table);
    // A zero round or hand drops its part: round 3 with hand 0 gives table, round and winds.
    if (round != 0) text += Format(texts::kProgressRoundFormat, round);
    if (hand != 0) text += Format(texts::kProgressHandFormat, hand);
    return text + FormatWinds(winds);
}

bool CProgressDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_message.Create(*this, CRect(), kMessageId);
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_progress.Create(*this, CRect(), kProgressBarId);
    m_failures = CreateControls();
    ReportCreateFailure(kWarningName, m_failures);
    return true;
}

std::uint32_t CProgressDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "ProgressBmp", "");
    // A missing name and a picture that cannot be set share bit 0x1; the dialog still goes on to
    // its controls.
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= 0x1;

    if (SkinDialogButton(m_ok, kSection, "OK") == DialogButtonSkin::Failed) mask |= 0x2;

    const CRect barPlace = g_SkinIni.GetRect(kSection, "ProgressBarPosition", CRect());
    // Without a rectangle in the skin the bar is not shown, and this is not counted as a failure.
    if (!barPlace.IsRectEmpty()) {
        // The bar in the skin's felt green on cream, not the system's highlight colours.
        m_progress.SetBarColor(kBarColour);
        m_progress.SetBkColor(kBarBackColour);
        m_progress.SetTextColor(kBarInk);
        m_progress.SetBarTextColor(kBarBackColour);
        m_progress.SetRange(0, 100);
        // The server's byte may exceed the range; the bar never reaches beyond its end.
        m_progress.SetPos(std::min<int>(m_byPercent, 100));
        m_progress.Move(barPlace);
        m_progress.Show(true);
    }

    const CRect textPlace = g_SkinIni.GetRect(kSection, "MessagePosition", CRect());
    if (!textPlace.IsRectEmpty()) {
        m_message.SetTextColor(g_SkinIni.GetColor(kSection, "MessageTextColor", kSkinNoColour),
                               kSkinNoColour, kSkinNoColour);
        m_message.SetBackColor(g_SkinIni.GetColor(kSection, "MessageBackColor", kSkinNoColour),
                               kSkinNoColour, kSkinNoColour);
        m_message.SetTextFormat(platform::DT_CENTER | platform::DT_VCENTER);
        m_message.SetTextFont(DefaultFont());
        m_message.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
        m_message.SetText(FormatMessage(m_wTable, m_dwRound, m_dwHand, m_byWinds));
        m_message.Move(textPlace);
        m_message.Show(true);
    }
    return mask;
}
