/*
 * Builds a notice window from its own skin file. OnInitDialog makes the Close button, the title
 * and a body placeholder, then CreateControls dresses them and anchors those the skin gives a
 * place. The body follows one of two paths by mode: a panel with a text label over it, or a
 * browser control. Title, message and automatic-close time are read while the window is being
 * made, so later changes to those members do not show. The Close command, Escape and the timer all
 * end in OnCancel.
 */
#include "skin/system_message_dlg.h"

#include "skin/dialog_placeholder.h"
#include "skin/html_message_format.h"
#include "skin/message_font.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"
#include "texts/texts.h"

namespace {

constexpr char kControl[] = "Control";
constexpr char kBlank[] = "about:blank";
// The text body: the colour of the other message panels, a readable size of the skin's face,
// and where the text sits when the skin names no place of its own (12 pixels inside the panel).
constexpr COLORREF kMessagePanelColour = RGB(0xFB, 0xF3, 0xDF);
constexpr int kMessageFontPixels = 16;
constexpr int kMessageMargin = 12;

} // namespace

CSystemMessageDlg::CSystemMessageDlg(std::uint16_t mode, platform::Window* parent)
    : CSkinDialog(parent, CSize(400, 300)), m_strTitle(texts::kMessageTitle), m_nMode(mode) {}

CSystemMessageDlg::~CSystemMessageDlg() = default;

void CSystemMessageDlg::SetNotify(platform::Hwnd window, std::uint32_t message,
                                  std::intptr_t code) {
    m_notify.Set(window, message);
    m_nNotifyCode = code;
}

bool CSystemMessageDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The items of the dialog's template, hidden until built.
    m_btnClose.Create(*this, CRect(), platform::IDCANCEL);
    // Made with an empty rectangle: the title gets its place from AddAnchor, and without a usable
    // "TitlePosition" it is never shown.
    m_stcTitle.Create(*this, CRect(), kTitleId);
    CreatePlaceholder(m_bodyPlaceholder, *this, kBodyId);
    SetTitle(m_strTitle);

    m_failures = CreateControls();
    ReportCreateFailure("SystemMessage", m_failures);
    // Started only after the controls are built, so the time spent building does not count; zero
    // or a negative time starts no timer.
    if (IsCreated() && m_nAutoClose > 0)
        SetTimer(kAutoCloseTimer, static_cast<unsigned>(m_nAutoClose));
    return true;
}

bool CSystemMessageDlg::ReadAnchor(const char* key, std::vector<int>& values) const {
    m_skinIni.GetIntArray(kControl, key, values);
    return values.size() == 5;
}

std::uint32_t CSystemMessageDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skinFile =
        g_Pack.GetFile(g_SkinIni.GetString("SystemMessage", "SystemMessageIni", ""));
    if (!LoadSkin(skinFile, &g_Pack)) mask |= kFailSkin;
    // The dialog's own keys come from the same file through this reader, so it must be given the
    // name before the first ReadAnchor. A skin that failed to load does not stop the rest.
    m_skinIni.SetFileName(skinFile);

    std::vector<int> place;
    if (ReadAnchor("ClosePosition", place)) {
        const std::string bitmap = m_skinIni.GetString(kControl, "CloseBmp", "");
        const int style = m_skinIni.GetInt(kControl, "CloseStyle", 0);
        // A missing bitmap name counts as a failure just as a bitmap that cannot be loaded does.
        // The button then stays hidden and without an anchor, while Escape and the timer can still
        // close the dialog.
        if (bitmap.empty() || !m_btnClose.SetSkin(g_Pack.GetFile(bitmap), style, false, false)) {
            mask |= kFailClose;
        } else {
            m_btnClose.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
            AddAnchor(platform::IDCANCEL, place, 1);
            m_btnClose.Show(true);
        }
    }

    if (ReadAnchor("TitlePosition", place)) {
        m_stcTitle.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
        m_stcTitle.SetTextFont(DefaultFont());
        m_stcTitle.SetTextColor(m_skinIni.GetColor(kControl, "TitleTextColor", kSkinNoColour),
                                kSkinNoColour, kSkinNoColour);
        m_stcTitle.SetBackColor(m_skinIni.GetColor(kControl, "TitleBackColor", kSkinNoColour),
                                kSkinNoColour, kSkinNoColour);
        m_stcTitle.SetText(m_strTitle);
        AddAnchor(kTitleId, place, 1);
        m_stcTitle.Show(true);
    }

    // A skin without a usable body position gives a dialog without a body, and no failure bit is
    // set for it.
    if (!ReadAnchor("MessagePosition", place)) return mask;
    if (m_nMode == kTextMode) {
        CreateTextBody(place);
        return mask;
    }

    // The browser control takes its place from the placeholder with this id, so the placeholder
    // must exist by now.
    if (!m_htmlMessage.CreateFromStatic(kBodyId, *this)) return mask | kFailHtml;
    m_htmlMessage.SetNotify(Handle(), WM_APP_SYSMSG_NOTIFY);
    if (m_nMode == kHtmlMode) {
        const std::string format = m_skinIni.GetString(kControl, "SystemFormat", "");
        // The skin's "SystemFormat" and the message are combined into the HTML written to the
        // control.
        m_htmlMessage.WriteHtml(FormatHtmlMessage(format, m_strMessage));
    } else if (m_nMode == kWebMode) {
        m_htmlMessage.Navigate2(m_strMessage.empty() ? std::string(kBlank) : m_strMessage);
    } else {
        // An unknown mode, 3 for example, is noticed only after the browser control was made; it
        // returns before the control is anchored or shown.
        return mask | kFailMode;
    }
    AddAnchor(kBodyId, place, 2);
    m_htmlMessage.Show(true);
    return mask;
}

void CSystemMessageDlg::CreateTextBody(const std::vector<int>& panelPlace) {
    CRect rect;
    bool visible = false;
    // The placeholder hands over its rectangle, with which both labels start, and its id is used
    // again for the text label below.
    TakePlaceholder(*this, kBodyId, rect, visible);
    // One colour for the panel and the label on it, so the margin and the text look like a single
    // surface.
    const COLORREF back = m_skinIni.GetColor(kControl, "MessageBackColor", kMessagePanelColour);

    m_stcMessagePanel.Create(*this, rect, kBodyPanelId);
    m_stcMessagePanel.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
    m_stcMessagePanel.SetBackColor(back, kSkinNoColour, kSkinNoColour);
    AddAnchor(kBodyPanelId, panelPlace, 1);
    m_stcMessagePanel.Show(true);

    // The text's place: the skin's, else the panel's; a panel stretched with the window (anchor
    // 5: left, top, right and bottom distances) keeps the margin on every side.
    std::vector<int> textPlace;
    // A failed read may have left some numbers in textPlace, so the panel's place replaces it
    // whole.
    if (!ReadAnchor("MessageTextPosition", textPlace)) {
        textPlace = panelPlace;
        if (textPlace[0] == 5) {
            // Index 0 is the anchor kind and is skipped. A panel at {5, 10, 40, 10, 50} gives the
            // text {5, 22, 52, 22, 62}; with another kind the text covers the panel's place
            // exactly.
            for (std::size_t i = 1; i < textPlace.size(); ++i)
                textPlace[i] += kMessageMargin;
        }
    }
    m_messageFont = MessageFont(m_skinIni.GetInt(kControl, "MessageFontSize", kMessageFontPixels));

    m_stcMessage.Create(*this, rect, kBodyId);
    m_stcMessage.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
    // The label keeps only this pointer, so the font has to be a member: a local one would be gone
    // at the next paint.
    m_stcMessage.SetTextFont(&m_messageFont);
    m_stcMessage.SetWordWrap(true);
    // A notice reads as a page, as the HTML body shows one: from the top-left corner of its
    // margin, and the server's "&" is a character, not a prefix.
    m_stcMessage.SetTextFormat(platform::DT_LEFT | platform::DT_TOP | platform::DT_NOPREFIX);
    m_stcMessage.SetTextColor(m_skinIni.GetColor(kControl, "MessageNormalColor", kSkinNoColour),
                              m_skinIni.GetColor(kControl, "MessageOverColor", kSkinNoColour),
                              kSkinNoColour);
    m_stcMessage.SetBackColor(back, kSkinNoColour, kSkinNoColour);
    m_stcMessage.SetText(m_strMessage);
    AddAnchor(kBodyId, textPlace, 1);
    m_stcMessage.Show(true);
}

void CSystemMessageDlg::OnOK() {}

void CSystemMessageDlg::OnCancel() {
    // With a target the base handler is not called, because the owner decides when the dialog
    // goes. PostOnce keeps a Close press followed by the timer from telling the owner twice.
    if (!m_notify.IsSet()) {
        CSkinDialog::OnCancel();
        return;
    }
    m_notify.PostOnce(kTemplateId, m_nNotifyCode);
}

void CSystemMessageDlg::OnTimer(std::uint32_t id) {
    if (id == kAutoCloseTimer) {
        // Stopped first, so that a repeating timer cannot queue a second close. The command is
        // posted rather than OnCancel called, so this handler, which still calls the base class
        // below, returns before the dialog can end.
        KillTimer(kAutoCloseTimer);
        platform::PostMessage(Handle(),
                              platform::Message{platform::WM_COMMAND,
                                                platform::MakeWParam(platform::IDCANCEL, 0), 0});
    }
    CSkinDialog::OnTimer(id);
}

std::intptr_t CSystemMessageDlg::OnMessage(const platform::Message& message) {
    // The body's browser events are of no interest to the dialog; the texts they carry are its
    // to free.
    if (message.id == WM_APP_SYSMSG_NOTIFY) {
        CHtmlCtrl::TakeText(message);
        return 0;
    }
    return CSkinDialog::OnMessage(message);
}
