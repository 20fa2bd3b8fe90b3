// CEditEx: the single-line edit of the skinned windows. On top of the native edit it chooses
// its colours from a normal and a hover pair (the hover pair only when asked for), can leave
// its background transparent, draws an optional 3-D border that rises while the mouse is over
// it, shows the hand cursor, and can refuse the right button. The byte limit and the password
// mode are the native edit's: the text read back is always the text typed, the limit counts
// Big5 bytes of that text and never splits a double-byte character.
#pragma once

#include "platform/ui/edit_control.h"

#include <cstdint>
#include <memory>

class CEditEx : public platform::EditControl {
public:
    CEditEx();
    ~CEditEx() override;

    // Makes the hidden edit in the parent's client area (with its border, when one is on).
    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // Each value of 0x01000000 or more gives the system window-text colour.
    void SetTextColor(COLORREF normal, COLORREF hover);
    // Each value of 0x01000000 or more gives the system active-border colour.
    void SetBackColor(COLORREF normal, COLORREF hover);
    // Whether the hover pair is used while the mouse is over the edit.
    void SetHoverColors(bool on);
    void SetTransparent(bool on);
    void SetBorder(bool on);
    // The limit in Big5 bytes (64 until set) applies only while on; on cuts the text at once.
    void SetLimit(bool on, std::uint16_t limit);
    // Blocks the right button (and with it the context menu).
    void SetNoRightButton(bool on);

    bool IsHovering() const { return hover_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    class Border;

    void Repaint();
    void PlaceBorder();

    COLORREF textNormal_, textHover_, backNormal_, backHover_;
    bool hover_ = false;
    bool border_ = false;
    bool armed_ = false;
    bool hoverColors_ = false;
    bool transparent_ = false;
    bool limitOn_ = false;
    bool noRightButton_ = false;
    std::uint16_t limit_ = 64;
    std::unique_ptr<Border> borderWindow_;
};
