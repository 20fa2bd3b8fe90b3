// CNoticeCtrl: a one-line label that shows a server notice, centred, and can blink between two
// colour pairs (text and background) on timer TIMER_BLINK. Stopping the blink always leaves the
// first pair on screen.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <optional>
#include <string>

class CNoticeCtrl : public platform::Window {
public:
    static constexpr std::uint32_t TIMER_BLINK = 1000;

    CNoticeCtrl();
    ~CNoticeCtrl() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // The label's font, from which each notice's font is made; without one the notice keeps
    // the font it has.
    void SetFont(const platform::Font& font) { windowFont_ = font; }

    void SetNotice(const std::string& big5Text, COLORREF text, COLORREF background, bool bold,
                   bool underline, bool italic);
    // On: the second pair is stored and the blink runs every `intervalMs` (a running blink
    // keeps its phase). Off: the first pair shows again and the blink stops.
    void Blink(bool on, unsigned intervalMs, COLORREF secondText, COLORREF secondBackground);

    const std::string& GetNotice() const { return text_; }
    // 0 while the first pair shows, 1 for the second.
    int GetPhase() const { return phase_ ? 1 : 0; }

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;

private:
    void Repaint();

    COLORREF textColour_ = 0;
    COLORREF secondText_ = 0;
    COLORREF back_ = 0;
    COLORREF secondBack_ = 0;
    std::optional<platform::Font> windowFont_;
    std::optional<platform::Font> font_;
    std::string text_;
    bool phase_ = false;
};
