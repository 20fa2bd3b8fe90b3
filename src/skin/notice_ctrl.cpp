/*
 * SetNotice stores the text, the first colour pair and a font, and painting picks one of two pairs
 * by the blink phase, which the timer flips. The font combines the one given to SetFont with the
 * label's client height, so both must be in place before SetNotice.
 */
#include "skin/notice_ctrl.h"

#include "skin/color_text.h"

#include "platform/core/text.h"

using namespace platform;

CNoticeCtrl::CNoticeCtrl() = default;

CNoticeCtrl::~CNoticeCtrl() = default;

bool CNoticeCtrl::Create(Window& parent, const CRect& rect, int controlId) {
    return CreateChild(parent, rect, controlId);
}

void CNoticeCtrl::SetNotice(const std::string& big5Text, COLORREF text, COLORREF background,
                            bool bold, bool underline, bool italic) {
    text_ = std::string(Big5Truncate(big5Text, kMaxColorText));
    textColour_ = text;
    back_ = background;
    if (!windowFont_) return;
    FontRequest request = windowFont_->Request();
    // The height is read at this call only; a later resize keeps this font until the next
    // SetNotice.
    request.height = GetClientRect().Height();
    request.weight = bold ? 900 : 400;
    request.underline = underline;
    request.italic = italic;
    font_ = Font(request);
    Repaint();
}

void CNoticeCtrl::Blink(bool on, unsigned intervalMs, COLORREF secondText,
                        COLORREF secondBackground) {
    if (on) {
        // The phase is left alone and nothing is repainted here, so new second colours appear at
        // the next paint.
        secondText_ = secondText;
        secondBack_ = secondBackground;
        SetTimer(TIMER_BLINK, intervalMs);
        return;
    }
    // Cleared before the repaint, which would otherwise draw the second pair again.
    phase_ = false;
    KillTimer(TIMER_BLINK);
    Repaint();
}

void CNoticeCtrl::OnTimer(std::uint32_t id) {
    if (id == TIMER_BLINK) {
        phase_ = !phase_;
        Repaint();
    }
    Window::OnTimer(id);
}

void CNoticeCtrl::Repaint() {
    if (IsCreated()) Invalidate();
}

void CNoticeCtrl::OnPaint(const PixelView& surface, const CRect&) {
    CRect client = GetClientRect();
    Rectangle(surface, client, kNoPen, phase_ ? secondBack_ : back_);
    const Font font = font_ ? *font_ : Font();
    DrawText(surface, font, text_, client, DT_CENTER | DT_VCENTER,
             phase_ ? secondText_ : textColour_);
}
