// CSkinButton: the bitmap button of every skinned window. Push buttons, check boxes and radio
// buttons are drawn from one strip picture whose frames are stacked from the top (normal,
// hover, pressed, disabled and, for some frame types, focus; check boxes and radio buttons hold
// the checked set first, the unchecked set after it). Frame types 2 to 5 cut the button's shape
// from the key colour of the state's frame; types 4 and 5 also draw through mask frames that
// follow the image frames. Mouse presses, moves and leaves are posted to a chosen notify
// window (the main dialog plays its click and hover sounds on them); a click is sent to the
// parent as WM_COMMAND (control id, BN_CLICKED) with the button's handle in lParam.
#pragma once

#include "media/dib.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "skin/skin_messages.h"

#include <cstdint>
#include <string>
#include <string_view>

// Button styles, as the dialog templates gave them; the kind of a button follows from them.
constexpr unsigned BS_PUSHBUTTON = 0x0;
constexpr unsigned BS_CHECKBOX = 0x2;
constexpr unsigned BS_AUTOCHECKBOX = 0x3;
constexpr unsigned BS_RADIOBUTTON = 0x4;
constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
// The first control of a group: radio buttons uncheck the others of their group only.
constexpr unsigned WS_GROUP = 0x00020000;

constexpr std::uint32_t BM_GETCHECK = 0x00F0;
constexpr std::uint32_t BM_SETCHECK = 0x00F1;
constexpr std::uintptr_t BST_UNCHECKED = 0;
constexpr std::uintptr_t BST_CHECKED = 1;
// WM_COMMAND notification of a click, in the high word of wParam.
constexpr unsigned BN_CLICKED = 0;

// lParam of WM_APP_BUTTON_NOTIFY.
constexpr std::intptr_t kButtonNotifyReleased = 0;     // left button released, over or off
constexpr std::intptr_t kButtonNotifyPressed = 1;      // left button pressed or double-clicked
constexpr std::intptr_t kButtonNotifyMouseMove = 2;    // mouse moved over it or while captured
constexpr std::intptr_t kButtonNotifyMouseLeave = 3;   // the mouse left the button
constexpr std::intptr_t kButtonNotifyRightPressed = 4; // right button pressed

class CSkinButton : public platform::Window {
public:
    enum Kind { kPush = 0, kCheckBox = 2, kRadio = 4 };
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kFocus = 4 };

    // Timers: the end of DisableFor, and the animation column step.
    static constexpr std::uint32_t kTimerEnable = 1026;
    static constexpr std::uint32_t kTimerAnimation = 1009;

    CSkinButton();
    ~CSkinButton() override;

    // Makes the hidden button in the parent's client area; its kind follows from the style.
    bool Create(platform::Window& parent, const CRect& rect, int controlId,
                std::string_view caption = {}, unsigned style = BS_PUSHBUTTON);

    // Check box with bit 1 of the style, radio button with bit 2 or bits 0 and 3, else push.
    static int KindFromStyle(unsigned style);
    // Frames of a push button of the frame type (0 for a type outside 0 to 5).
    static int PushFrameCount(int type);
    // The strip frame a state shows, and the mask frame that goes with it (types 4 and 5).
    static int FrameNumber(int type, int kind, bool checked, int state);
    static int MaskNumber(int type, int kind, bool checked, int state);

    // Loads the strip (any picture format) and sizes the button to one frame unless keepSize.
    // False when the picture does not load, the type is outside 0 to 5 or the picture is too
    // small for the frames; the button is then drawn with the face colour and its caption.
    bool SetSkin(const std::string& file, int frameType, bool keepSize = false,
                 bool raisedEdge = false, COLORREF key = CLR_SKIN_KEY);
    // Where WM_APP_BUTTON_NOTIFY (or another message) goes; a null handle posts nothing.
    void SetNotify(platform::Hwnd target, std::uint32_t message);
    // Moves the button keeping one frame's size.
    void MoveTo(int x, int y);
    // Disables the button and enables it again after `ms` milliseconds.
    void DisableFor(unsigned ms);
    // Cancels a DisableFor, then enables or disables.
    void Enable(bool enabled);
    // Steps through `columns` columns of the strip every `intervalMs` (0 stops). The columns
    // divide the picture's width only when set before SetSkin.
    void SetAnimation(int columns, unsigned intervalMs);
    // Caption colours; a value of CLR_NO_COLOR or above gives the system colour.
    void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled,
                       COLORREF focus);
    void SetText(std::string_view big5);
    const std::string& GetText() const { return caption_; }
    void SetFont(const platform::Font& font);

    // BM_SETCHECK and BM_GETCHECK, sent to the button.
    void SetCheck(bool checked);
    bool GetCheck() const { return checked_; }

    int GetKind() const { return kind_; }
    bool IsHovering() const { return hover_; }
    int GetFrameHeight() const { return frameHeight_; }
    int GetFrameWidth() const { return frameWidth_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override;
    void OnTimer(std::uint32_t id) override;

private:
    int CurrentState() const;
    bool IsOver(CPoint point) const;
    void Notify(std::intptr_t code);
    void DrawFrame(const platform::PixelView& surface, int state, const CRect& item);
    void UpdateRegion(int state);
    void OnCheck(bool checked);
    void UncheckGroup();
    void Redraw();
    void Click();
    // What OnMessage does with the mouse, the space bar, the focus and the capture.
    void OnPress();
    void OnRelease(CPoint point);
    void OnMouseMoveTo(CPoint point);
    void OnMouseLeft();
    void OnSpaceDown();
    void OnSpaceUp();
    void OnFocusLost();
    void OnCaptureChanged();

    int kind_ = kPush;
    unsigned style_ = 0;
    int group_ = 0;
    std::string caption_;
    platform::Font font_;

    CDib bitmap_;
    bool hasBitmap_ = false;
    bool hover_ = false;
    bool checked_ = false;
    bool pressed_ = false; // the left button went down on it and has not come up
    bool pushed_ = false;  // drawn pushed in
    COLORREF textNormal_, textHover_, textPressed_, textDisabled_, textFocus_;
    int frameType_ = 0;
    int frameCount_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int columns_ = 0;
    int column_ = 0;
    COLORREF key_ = CLR_SKIN_KEY;
    bool keepSize_ = false;
    bool raisedEdge_ = true;
    int regionState_ = -1; // the state whose frame cut the current shape
    platform::Region shape_;
    platform::Hwnd notifyTarget_;
    std::uint32_t notifyMessage_ = 0;
};
