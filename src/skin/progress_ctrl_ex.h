// CProgressCtrlEx: a progress bar that draws itself: the bar from the left in the bar colour,
// the rest in the background colour, and a percentage centred over both whose colour changes
// where the bar ends (one colour over the bar, another over the rest). The text is the
// window text used as a format with one integer placeholder for the percentage ("%d%%" when
// empty). Setting a position repaints only when the bar's width in pixels changes.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <string>
#include <string_view>

class CProgressCtrlEx : public platform::Window {
public:
    CProgressCtrlEx();
    ~CProgressCtrlEx() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // Stores both bounds; no repaint.
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // The previous position, or -1 without a window.
    int SetPos(int position);
    int GetPos() const { return pos_; }
    int OffsetPos(int delta);
    int StepIt();
    // Returns the previous step.
    int SetStep(int step);
    void ShowText(bool show);

    void SetBarColor(COLORREF c) { bar_ = c; }
    void SetBkColor(COLORREF c) { background_ = c; }
    void SetTextColor(COLORREF c) { text_ = c; }
    void SetBarTextColor(COLORREF c) { barText_ = c; }
    COLORREF GetBarColor() const { return bar_; }
    COLORREF GetBkColor() const { return background_; }
    COLORREF GetTextColor() const { return text_; }
    COLORREF GetBarTextColor() const { return barText_; }
    void SetFont(const platform::Font& font);

    // The window text (Big5): the format of the percentage.
    void SetWindowText(std::string_view text);
    const std::string& GetWindowText() const { return format_; }

    // The bar's width in pixels for the current position and width (0 with lower >= upper).
    int BarWidth() const;
    // The text shown for a percentage: the format's first "%d" takes the number, "%%" is a
    // percent sign, and anything else (further placeholders included) is shown as it stands,
    // as the format comes from callers and must never be able to read what is not there.
    static std::string FormatPercent(std::string_view format, int percent);

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;

private:
    double Fraction() const;

    int pos_ = 0, step_ = 1, upper_ = 100, lower_ = 0;
    std::string format_;
    bool showText_ = true;
    int lastBarWidth_ = -1;
    COLORREF bar_, background_, text_, barText_;
    platform::Font font_;
};
