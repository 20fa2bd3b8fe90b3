/*
 * Builds a message box from the "MessageBox" section of the skin: a background picture, up to two
 * buttons, a title and a body that is either static text or an HTML view. OnInitDialog creates the
 * hidden items, then CreateControls skins, places and shows them, collecting failures in a bit
 * mask instead of stopping. The message may be set before or after that. OK, Cancel and the
 * auto-close timer lead to one of two endings: a modal box returns a dialog code, a modeless one
 * posts a result to the window given to SetNotify.
 */
#include "skin/message_box_dlg.h"

#include "foundation/ini_file.h"
#include "foundation/text_utils.h"
#include "media/picture_loader.h"
#include "skin/dialog_placeholder.h"
#include "skin/html_message_format.h"
#include "skin/message_font.h"
#include "skin/shell_services.h"
#include "skin/skin_bitmap_fit.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"
#include "texts/texts.h"

namespace {

constexpr char kSection[] = "MessageBox";
constexpr char kBlank[] = "about:blank";
// The text body's size when the skin names none: the interface's own.
constexpr int kMessageFontPixels = 0;

// Has the shape of a button click: the id in the low word and notification code 0 in the high
// word.
platform::Message Command(unsigned id) {
    return platform::Message{platform::WM_COMMAND, platform::MakeWParam(id, 0), 0};
}

} // namespace

CMessageBoxDlg::CMessageBoxDlg(unsigned style, platform::Window* parent)
    : CSkinDialog(parent, CSize(300, 160)), m_strTitle(texts::kMessageTitle), m_nStyle(style) {
    // Guarantees a body kind; a style without one gets plain text.
    if (!(m_nStyle & (kTextBody | kPlainBody | kHtmlBody | kWebBody))) m_nStyle |= kPlainBody;
}

CMessageBoxDlg::~CMessageBoxDlg() = default;

void CMessageBoxDlg::SetNotify(platform::Hwnd window, std::uint32_t message) {
    m_notify.Set(window, message);
}

bool CMessageBoxDlg::OnInitDialog() {
    // The order matters: CreateControls moves and shows these items and takes over the body
    // placeholder, so they must exist before it runs.
    CSkinDialog::OnInitDialog();
    // The items of the dialog's template, hidden until skinned.
    m_btnOK.Create(*this, CRect(), platform::IDOK);
    m_btnCancel.Create(*this, CRect(), platform::IDCANCEL);
    CreatePlaceholder(m_bodyPlaceholder, *this, kBodyId);
    m_stcTitle.Create(*this, CRect(), kTitleId);
    SetTitle(m_strTitle);

    m_failures = CreateControls();
    ReportCreateFailure("MessageBox", m_failures);
    // m_nAutoClose is in seconds, so 5 becomes 5000 ms; 0 leaves the box open until it is
    // answered.
    if (IsCreated() && m_nAutoClose != 0)
        SetTimer(kAutoCloseTimer, static_cast<unsigned>(m_nAutoClose) * 1000u);
    return true;
}

// Records the picture's own size before any fitting, because SkinPlace needs it to convert the
// skin's coordinates. It must therefore run before anything is placed.
bool CMessageBoxDlg::LoadBoxSkin(const std::string& file) {
    CImage picture;
    if (file.empty() || !LoadPictureFile(file, picture)) return false;
    m_skinSize = CSize(picture.GetWidth(), picture.GetHeight());
    // Without a complete default size the box takes the size of the picture.
    if (m_sizeDefault.cx <= 0 || m_sizeDefault.cy <= 0)
        return SetSkinBitmapHandle(&picture, CLR_SKIN_KEY, true);
    CImage fitted;
    return FitSkinBitmap(picture, m_sizeDefault.cx, m_sizeDefault.cy, fitted) &&
           SetSkinBitmapHandle(&fitted, CLR_SKIN_KEY, true);
}

// Skin rectangles are written for the unfitted picture. They are used as they stand when no
// picture size or default size is known, and otherwise go through FitSkinPlace; buttons ask to
// keep their size, while the title and body do not.
CRect CMessageBoxDlg::SkinPlace(const char* key, bool keepSize) const {
    const CRect place = g_SkinIni.GetRect(kSection, key, CRect());
    if (place.IsRectEmpty() || m_skinSize.cx <= 0 || m_sizeDefault.cx <= 0 || m_sizeDefault.cy <= 0)
        return place;
    return FitSkinPlace(place, m_skinSize, m_sizeDefault, keepSize);
}

bool CMessageBoxDlg::SkinButton(CSkinButton& button, const char* positionKey, const char* name) {
    const CRect place = SkinPlace(positionKey, true);
    // No place: the button stays hidden, which is no failure.
    if (place.IsRectEmpty()) return true;
    button.Move(place);
    // Keys are built from the name: "OK" reads OKBmp and OKStyle.
    const std::string bitmap = g_SkinIni.GetString(kSection, std::string(name) + "Bmp", "");
    const int style = g_SkinIni.GetInt(kSection, std::string(name) + "Style", 0);
    // Failing before Show leaves the button hidden, and the caller records it in the mask.
    if (bitmap.empty() || !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false))
        return false;
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    button.Show(true);
    return true;
}

// A failed part sets its bit and the rest is still built, so a box with a broken skin can still
// show its message.
std::uint32_t CMessageBoxDlg::CreateControls() {
    std::uint32_t mask = 0;
    const bool two = m_nStyle & kTwoButtons;
    const std::string skin = g_SkinIni.GetString(kSection, two ? "MessageBox2" : "MessageBox1", "");
    if (skin.empty() || !LoadBoxSkin(g_Pack.GetFile(skin))) {
        mask |= kFailSkin;
        // Without its skin the box still takes the size it was given.
        if (m_sizeDefault.cx > 0 && m_sizeDefault.cy > 0) {
            const CRect at = GetWindowRect();
            // The top left corner stays put: a box at (100, 50) with a default size of 400 by 200
            // becomes (100, 50, 500, 250).
            Move(CRect(at.left, at.top, at.left + m_sizeDefault.cx, at.top + m_sizeDefault.cy));
        }
    }

    // kTwoButtons outranks the single-button styles, and kOkOnly outranks kCancelOnly. A lone
    // button takes RightPosition whichever it is; with none of the three styles, no button is
    // shown.
    if (two) {
        if (!SkinButton(m_btnOK, "LeftPosition", "OK")) mask |= kFailPairOk;
        if (!SkinButton(m_btnCancel, "RightPosition", "Cancel")) mask |= kFailPairCancel;
    } else if (m_nStyle & kOkOnly) {
        if (!SkinButton(m_btnOK, "RightPosition", "OK")) mask |= kFailSingleOk;
    } else if (m_nStyle & kCancelOnly) {
        if (!SkinButton(m_btnCancel, "RightPosition", "Cancel")) mask |= kFailSingleCancel;
    }

    const CRect titlePlace = SkinPlace("TitlePosition", false);
    if (!titlePlace.IsRectEmpty()) {
        m_stcTitle.SetTextFont(DefaultFont());
        m_stcTitle.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
        m_stcTitle.SetTextColor(g_SkinIni.GetColor(kSection, "TitleTextColor", kSkinNoColour),
                                kSkinNoColour, kSkinNoColour);
        m_stcTitle.SetBackColor(g_SkinIni.GetColor(kSection, "TitleBackColor", kSkinNoColour),
                                kSkinNoColour, kSkinNoColour);
        m_stcTitle.Move(titlePlace);
        m_stcTitle.SetText(m_strTitle);
        m_stcTitle.Show(true);
    }

    const CRect bodyPlace = SkinPlace("MessagePosition", false);
    if (!bodyPlace.IsRectEmpty()) {
        if (m_nStyle & (kHtmlBody | kWebBody)) {
            if (m_htmlMessage.CreateFromStatic(kBodyId, *this)) {
                m_htmlMessage.SetRegisterAsDropTarget(false);
                // The content is loaded before the view is placed and shown.
                ShowBody();
                m_htmlMessage.Move(bodyPlace);
                m_htmlMessage.Show(true);
            } else {
                mask |= kFailHtml;
            }
        } else {
            CRect rect;
            bool visible = false;
            // The placeholder holds kBodyId until here; the static control then takes over its
            // rectangle and id.
            TakePlaceholder(*this, kBodyId, rect, visible);
            m_stcMessage.Create(*this, rect, kBodyId);
            m_stcMessage.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
            // A message wraps inside its place instead of running past it, in a size a
            // question or a warning is read at.
            m_messageFont =
                MessageFont(g_SkinIni.GetInt(kSection, "MessageFontSize", kMessageFontPixels));
            // The control gets the font's address, so the font is a member and outlives this call.
            m_stcMessage.SetTextFont(&m_messageFont);
            m_stcMessage.SetWordWrap(true);
            m_stcMessage.SetTextColor(
                g_SkinIni.GetColor(kSection, "MessageTextColor", kSkinNoColour), kSkinNoColour,
                kSkinNoColour);
            m_stcMessage.SetBackColor(
                g_SkinIni.GetColor(kSection, "MessageBackColor", kSkinNoColour), kSkinNoColour,
                kSkinNoColour);
            m_stcMessage.SetText(m_strMessage);
            m_stcMessage.Move(bodyPlace);
            m_stcMessage.Show(true);
        }
    }

    SetDoubleClickToggle((m_nStyle & kSizeToggle) != 0);
    return mask;
}

// Fills the HTML body from the message.
void CMessageBoxDlg::ShowBody() {
    // kHtmlBody wins when both HTML styles are set: the message is then text put into the skin's
    // format, while for kWebBody alone it is an address to open.
    if (m_nStyle & kHtmlBody) {
        const std::string format = g_SkinIni.GetString("Message", "MessageFormat", "");
        m_htmlMessage.WriteHtml(FormatHtmlMessage(format, m_strMessage));
        return;
    }
    // Works on a copy, so m_strMessage keeps what the caller gave.
    std::string url = m_strMessage;
    if (url.empty())
        url = kBlank;
    else
        MakeHttpUrl(url);
    m_htmlMessage.Navigate2(url);
}

// Before the controls exist this only stores the text, and CreateControls applies it. Afterwards
// whichever body was created is refreshed, and the title with it.
void CMessageBoxDlg::SetMessage(const std::string& message) {
    m_strMessage = message;
    if (m_htmlMessage.IsCreated()) ShowBody();
    if (m_stcMessage.IsCreated()) m_stcMessage.SetText(m_strMessage);
    if (m_stcTitle.IsCreated()) m_stcTitle.SetText(m_strTitle);
}

// result is for the modeless notification (1 for OK, 2 for Cancel) and modalCode for the modal
// loop; each call uses just one of them.
void CMessageBoxDlg::End(std::intptr_t result, int modalCode) {
    if (IsModalDialog()) {
        EndModal(modalCode);
        return;
    }
    m_notify.PostOnce(kTemplateId, result);
}

void CMessageBoxDlg::OnOK() {
    End(1, platform::IDOK);
}

void CMessageBoxDlg::OnCancel() {
    End(2, platform::IDCANCEL);
}

void CMessageBoxDlg::OnTimer(std::uint32_t id) {
    if (id == kAutoCloseTimer) {
        // Stops the timer first, so the box closes itself once rather than at every interval.
        KillTimer(kAutoCloseTimer);
        if (IsModalDialog())
            platform::PostMessage(Handle(), Command(platform::IDCANCEL));
        else
            End(2, platform::IDCANCEL);
    }
    CSkinDialog::OnTimer(id);
}

std::intptr_t CMessageBoxDlg::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_SIZE) {
        // Sizes before the template's items exist are none of the box's business.
        if (!m_btnOK.IsCreated()) return 0;
        if (m_htmlMessage.IsCreated()) {
            // Invalidate followed by UpdateWindow repaints the HTML view right away, before the
            // base class handles the new size.
            m_htmlMessage.Invalidate();
            m_htmlMessage.UpdateWindow();
        }
    }
    return CSkinDialog::OnMessage(message);
}
