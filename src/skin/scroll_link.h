// CScrollLink: a one-line ticker. Its items (CTextFrame) move from right to left one pixel per
// tick, item after item with a 50-pixel gap, over and over; an item can be on screen more than
// once when the list is short. Pointing at an item pauses the motion, and an item with an
// address is then drawn underlined in the hover colour; a click on it hands the address to the
// notification window, or opens it in the browser when there is none. Only web addresses
// (http, https) are ever handed on or opened.
#pragma once

#include "skin/web_address.h"

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CTextFrame {
    int width = 0;
    int height = 0;
    std::string address;
    std::string text;
    COLORREF textColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;
    // The x of each copy of the item on screen, oldest first.
    std::vector<int> positions;
};

class CScrollLink : public platform::Window {
public:
    static constexpr std::uint32_t TIMER_SCROLL_LINK = 2025;
    static constexpr int kGap = 50;
    // Items come from server text: their number and text lengths are bounded.
    static constexpr int kMaxItems = 1000;
    static constexpr std::size_t kMaxItemText = 4096;

    CScrollLink();
    ~CScrollLink() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // False when the list is full.
    bool AddItem(const std::string& text, const std::string& address, COLORREF textColor,
                 COLORREF backColor);
    void RemoveAllItems();
    // RemoveAllItems, and the strip is painted again.
    void Clear();
    // False without items. With reset the first item starts again at the right edge.
    bool Start(bool reset);
    // The notification target: the message comes with wParam 1 and lParam the address of a
    // NUL-ended buffer of at most 255 bytes that holds the address.
    void SetNotify(platform::Hwnd window, std::uint32_t message);
    // The bold and link fonts from the font (the window's when null).
    void CreateFonts(const platform::Font* font);
    // What opens an address when no notification target is set (the desktop's by default).
    void SetOpener(WebOpener opener) { opener_ = opener; }

    // One step of the motion, as the timer makes it.
    void Tick();
    // The item at a client point, -1 for none.
    int HitTest(CPoint point, int* copyX = nullptr) const;

    int GetItemCount() const { return static_cast<int>(items_.size()); }
    const CTextFrame& GetItem(int index) const { return *items_[static_cast<std::size_t>(index)]; }
    // Item indices of the copies on screen, oldest first.
    const std::vector<int>& ActiveList() const { return active_; }
    // The x of the n-th active copy.
    int CopyX(int n) const;
    const CRect& GetArea() const { return area_; }
    bool IsHovering() const { return hovering_; }
    bool IsRunning() const { return running_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;

private:
    void ComputeArea();
    void Measure();
    void Restart();
    void Pause();
    void OnMouseMove(CPoint point);
    void OnClick();
    // The part of the area the copies cover, as wide as a copy's trailing pixel.
    CRect CopiesSpan() const;
    const platform::Font& BoldFont() const;

    std::vector<std::unique_ptr<CTextFrame>> items_;
    std::vector<int> active_;
    CRect area_;
    std::optional<platform::Font> windowFont_;
    std::optional<platform::Font> bold_;
    std::optional<platform::Font> link_;
    platform::Font fallbackBold_;
    int hoverItem_ = -1;
    int hoverX_ = 0;
    bool hovering_ = false;
    bool running_ = false;
    COLORREF hoverTextColor_ = 0x0000FF;
    COLORREF backColor_ = 0xFFFFFF;
    unsigned tickInterval_ = 30;
    platform::Hwnd notifyWindow_;
    std::uint32_t notifyMessage_ = 0;
    std::array<char, 256> addressBuffer_{};
    WebOpener opener_ = nullptr;
};
