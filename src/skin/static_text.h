// CStaticEx: a label that draws itself. Text and background colours for the normal, hover and
// pressed states, an optional transparent background (the parent's picture shows through),
// word wrap with the wrapped block centred (or at the top or the bottom, as the text format's
// vertical flag says), an optional font, and a message hook through which a dialog sees the
// label's messages first (the dialogs use it to be dragged by their labels:
// ForwardLeftButtonDown).
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CStaticEx : public platform::Window {
public:
    // Sees every message of the label before the label handles it.
    using MessageHook = void (*)(platform::Window& label, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam);

    struct StateColors {
        COLORREF normal = 0;
        COLORREF hover = 0;
        COLORREF pressed = 0;
    };

    // The most of a text a label keeps: it lays its whole text out on every paint, and texts
    // come from the server. Longer texts are cut without splitting a character.
    static constexpr std::size_t kMaxTextBytes = 16 * 1024;

    CStaticEx();
    ~CStaticEx() override;

    // Makes the hidden label in the parent's client area.
    bool Create(platform::Window& parent, const CRect& rect, int controlId,
                std::string_view big5Text = {});

    // Returns the previous text. Keeps at most kMaxTextBytes.
    std::string SetText(std::string_view big5);
    const std::string& GetText() const { return text_; }

    // Normal: the colour when below 0x01000000, else the system colour (window text for the
    // text, window for the background). Hover and pressed: the colour when below 0x01000000,
    // else the normal colour.
    void SetTextColor(COLORREF normal, COLORREF hover, COLORREF pressed);
    void SetBackColor(COLORREF normal, COLORREF hover, COLORREF pressed);
    const StateColors& GetTextColors() const { return textColors_; }
    const StateColors& GetBackColors() const { return backColors_; }

    void SetTransparent(bool on);
    void SetWordWrap(bool on);
    // DrawText flags (DT_CENTER | DT_VCENTER at first).
    void SetTextFormat(unsigned format);
    // The font is not owned; null for the default font.
    void SetTextFont(const platform::Font* font);
    void SetMessageHook(MessageHook hook) { hook_ = hook; }

    // The hook of the dialogs: a left-button press on the label is posted to its parent as the
    // parent's own WM_LBUTTONDOWN, with the same keys, at the same place in the parent.
    static void ForwardLeftButtonDown(platform::Window& label, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam);

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override;

private:
    void Repaint();
    COLORREF Pick(const StateColors& colors) const;

    std::string text_;
    StateColors textColors_;
    StateColors backColors_;
    bool transparent_ = false;
    bool wordWrap_ = true;
    unsigned format_;
    const platform::Font* font_ = nullptr;
    platform::Font defaultFont_;
    bool pressed_ = false;
    bool hover_ = false;
    bool armed_ = false;
    MessageHook hook_ = nullptr;
};
