/*
 * Draws a two-part bar and its percentage from a position between two bounds. OffsetPos and StepIt
 * go through SetPos, which compares the new pixel width with the one it last recorded to decide on
 * an immediate repaint. OnPaint works the width out afresh from the client area, so the recorded
 * one serves purely as a repaint filter; -1, which no drawn bar matches, makes the next SetPos
 * repaint.
 */
#include "skin/progress_ctrl_ex.h"

#include "media/dc.h"
#include "skin/control_edge.h"
#include "skin/highlight_colours.h"

#include <cmath>

using platform::Message;
using platform::PixelView;

CProgressCtrlEx::CProgressCtrlEx()
    : bar_(syscolors::kHighlight), background_(syscolors::kWindow), text_(syscolors::kHighlight),
      barText_(syscolors::kWindow) {}

CProgressCtrlEx::~CProgressCtrlEx() = default;

bool CProgressCtrlEx::Create(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    lastBarWidth_ = -1;
    return true;
}

void CProgressCtrlEx::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
}

void CProgressCtrlEx::GetRange(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
}

// Needs lower_ below upper_, since equal bounds would divide by zero; BarWidth and OnPaint both
// test this before calling.
double CProgressCtrlEx::Fraction() const {
    return static_cast<double>(pos_ - lower_) / (upper_ - lower_);
}

int CProgressCtrlEx::BarWidth() const {
    if (lower_ >= upper_) return 0;
    // Cut down, not rounded: a client width of 150 with range 0 to 100 and position 33 gives 49.5,
    // so 49 pixels.
    return static_cast<int>(std::trunc(GetClientRect().Width() * Fraction()));
}

int CProgressCtrlEx::SetPos(int position) {
    // Without a window the position is not stored either, so one set before Create is lost.
    if (!IsCreated()) return -1;
    const int previous = pos_;
    pos_ = position;
    const int width = BarWidth();
    // On a 100-pixel bar with range 0 to 1000, going from 500 to 505 keeps the width at 50 and
    // nothing is redrawn.
    if (width != lastBarWidth_) {
        lastBarWidth_ = width;
        Invalidate();
        UpdateWindow();
    }
    return previous;
}

int CProgressCtrlEx::OffsetPos(int delta) {
    return SetPos(pos_ + delta);
}

int CProgressCtrlEx::StepIt() {
    return SetPos(pos_ + step_);
}

int CProgressCtrlEx::SetStep(int step) {
    const int previous = step_;
    step_ = step;
    return previous;
}

void CProgressCtrlEx::ShowText(bool show) {
    if (show == showText_) return;
    showText_ = show;
    if (IsCreated()) Invalidate();
}

void CProgressCtrlEx::SetFont(const platform::Font& font) {
    font_ = font;
    if (IsCreated()) Invalidate();
}

void CProgressCtrlEx::SetWindowText(std::string_view text) {
    if (text == format_) return;
    format_ = std::string(text);
    if (IsCreated()) Invalidate();
}

std::string CProgressCtrlEx::FormatPercent(std::string_view format, int percent) {
    if (format.empty()) format = "%d%%";
    std::string out;
    bool numberUsed = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The zero stands in after the last character, so a lone '%' at the end is copied as it
        // is.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next == '%') {
            out += '%';
            // Steps over the second character of the pair. For 42, "%d of %d%%" becomes "42 of
            // %d%".
            ++i;
        } else if (format[i] == '%' && next == 'd' && !numberUsed) {
            out += std::to_string(percent);
            numberUsed = true;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::intptr_t CProgressCtrlEx::OnMessage(const Message& message) {
    // A new size gives a new bar width: the next position always repaints.
    if (message.id == platform::WM_SIZE) lastBarWidth_ = -1;
    return Window::OnMessage(message);
}

void CProgressCtrlEx::OnPaint(const PixelView& surface, const CRect&) {
    if (lower_ >= upper_) return;
    CDC dc(surface);
    const CRect client = GetClientRect();
    const int split = client.left + BarWidth();
    const CRect barPart(client.left, client.top, split, client.bottom);
    const CRect restPart(split, client.top, client.right, client.bottom);
    dc.FillSolidRect(barPart, bar_);
    dc.FillSolidRect(restPart, background_);
    if (!showText_) return;
    const std::string text = FormatPercent(format_, static_cast<int>(std::trunc(Fraction() * 100)));
    const unsigned format = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE |
                            platform::DT_NOPREFIX;
    CRect place = client;
    // Both passes lay the text out in the whole client rectangle, so the glyphs fall in the same
    // place and just the clip differs; a glyph crossing the split shows both colours.
    platform::DrawText(surface, font_, text, place, format, barText_, CLR_NO_COLOR, &barPart);
    place = client;
    platform::DrawText(surface, font_, text, place, format, text_, CLR_NO_COLOR, &restPart);
}
