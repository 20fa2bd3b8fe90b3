/*
 * Shows a text in a small top-most modal window that is painted entirely from fills and text, with
 * no picture files. ShowPlainMessageBox creates the window centred on the screen, runs the modal
 * loop and destroys the window afterwards. Mouse events change only the hover and pressed flags
 * and request a repaint of the button, and painting reads those flags to choose the button's look.
 * A click on the button and the timer of an unattended display both end the box through OnOK.
 */
#include "skin/skin_plain_message_box.h"

#include "media/dc.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/display.h"
#include "platform/ui/window.h"
#include "texts/texts.h"

#include <algorithm>

namespace {

// The rectangles below are in the box's own coordinates. Some are derived from these sizes, but
// the button's are plain numbers: it is 80 wide, so (360 - 80) / 2 = 140 centres it. Changing the
// width means moving the button by hand.
constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 130;
// Drawn in code in the skin's colours, since the skin's pictures may be what is missing: a
// wooden frame, a dark title band with the program's name over a gold rule, a cream body with
// a red-dragon tile beside the text (as the skinned boxes show one), and a felt button.
constexpr int kFrameWidth = 3;
constexpr int kBandBottom = 26;
constexpr CRect kTitle(12, kFrameWidth, kBoxWidth - 12, kBandBottom);
constexpr CRect kTile(20, 40, 46, 74);
constexpr CRect kText(60, kBandBottom + 8, kBoxWidth - 16, 84);
// Painting, hit testing and invalidation all use this one rectangle, so the clickable area matches
// what is drawn.
constexpr CRect kOkButton(140, 92, 220, 118);
constexpr char kTitleText[] = "Qinvar16";
constexpr COLORREF kWoodDark = RGB(0x2E, 0x16, 0x06);
constexpr COLORREF kWood = RGB(0x85, 0x4A, 0x22);
constexpr COLORREF kHeader = RGB(0x4A, 0x2A, 0x12);
constexpr COLORREF kGold = RGB(0xD8, 0xA9, 0x4A);
constexpr COLORREF kGoldLight = RGB(0xFF, 0xE7, 0xA3);
constexpr COLORREF kCream = RGB(0xFB, 0xF3, 0xDF);
constexpr COLORREF kInk = RGB(0x3A, 0x24, 0x10);
constexpr COLORREF kFelt = RGB(0x1E, 0x5A, 0x36);
constexpr COLORREF kFeltLight = RGB(0x2F, 0x7A, 0x4B);
constexpr COLORREF kFeltDark = RGB(0x12, 0x40, 0x26);
constexpr COLORREF kIvory = RGB(0xFA, 0xF6, 0xE8);
constexpr COLORREF kTileEdge = RGB(0xB8, 0xA8, 0x88);
constexpr COLORREF kTileBack = RGB(0x1F, 0x7A, 0x55);
constexpr COLORREF kDragonRed = RGB(0xC0, 0x1E, 0x1E);
// Latin in the interface's sans face, Chinese falling back to the Ming face.
constexpr char kFace[] = "Arial";
constexpr int kTextPixels = -14;
constexpr int kCaptionPixels = -13;
constexpr int kTilePixels = -20;
constexpr std::uint32_t kUnattendedTimer = 1;
constexpr unsigned kUnattendedMs = 500;

class PlainMessageBoxWindow : public platform::Window {
public:
    explicit PlainMessageBoxWindow(const std::string& text) : text_(text) {}

protected:
    // Paints from back to front, each fill covering part of the one before, so the order matters.
    // In a box of 360 by 130 the inside is (3, 3, 357, 127): the dark band takes rows 3 to 25, the
    // gold rule row 26 and the cream body rows 27 to 126. The tile, text and button go on top
    // last.
    void OnPaint(const platform::PixelView& surface, const CRect&) override {
        CDC dc(surface);
        const CRect all(0, 0, surface.width, surface.height);
        dc.FillSolidRect(all, kWood);
        Frame(dc, all, kWoodDark);
        const CRect inside(kFrameWidth, kFrameWidth, all.right - kFrameWidth,
                           all.bottom - kFrameWidth);
        dc.FillSolidRect(CRect(inside.left, inside.top, inside.right, kBandBottom), kHeader);
        dc.FillSolidRect(CRect(inside.left, kBandBottom, inside.right, kBandBottom + 1), kGold);
        dc.FillSolidRect(CRect(inside.left, kBandBottom + 1, inside.right, inside.bottom), kCream);
        CRect title = kTitle;
        platform::DrawText(surface, captionFont_, kTitleText, title,
                           platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE |
                               platform::DT_NOPREFIX,
                           kGoldLight);
        DrawTile(surface, dc);
        DrawMessage(surface);
        DrawButton(surface, dc);
    }

    void OnTimer(std::uint32_t id) override {
        if (id == kUnattendedTimer) OnOK();
    }

    // The box closes on the release over the button, not on the press. A press that is dragged off
    // keeps pressed_ set, so the button looks held again when the pointer comes back, until a
    // release or a Leave event clears it.
    void OnMouse(const platform::MouseEvent& event) override {
        const bool over =
            event.action != platform::MouseAction::Leave && kOkButton.PtInRect(event.point);
        bool pressed = pressed_;
        if (event.action == platform::MouseAction::Down) pressed = over;
        if (event.action == platform::MouseAction::Up) {
            pressed = false;
            // The lines below still use the members after this call, which works because the
            // window object lives in ShowPlainMessageBox until the modal loop has returned.
            if (over) OnOK();
        }
        if (event.action == platform::MouseAction::Leave) pressed = false;
        // Mouse moves that change neither flag end here, so they cause no repaint.
        if (over == hover_ && pressed == pressed_) return;
        hover_ = over;
        pressed_ = pressed;
        Invalidate(kOkButton);
    }

private:
    // The text beside the tile, its lines centred on the tile's height while they fit.
    void DrawMessage(const platform::PixelView& surface) const {
        const unsigned format = platform::DT_LEFT | platform::DT_WORDBREAK | platform::DT_NOPREFIX;
        // The first DrawText call only measures the wrapped text (DT_CALCRECT) and works on a
        // copy, so kText keeps its full size for the placing below.
        CRect measure = kText;
        const int height = platform::DrawText(surface, textFont_, text_, measure,
                                              format | platform::DT_CALCRECT, kInk);
        const int middle = (kTile.top + kTile.bottom) / 2;
        // The tile's middle is (40 + 74) / 2 = 57. A text 16 pixels high starts at 57 - 8 = 49;
        // one 60 high would start at 27 and is held at 34, the top of the text area. The inner max
        // keeps the upper bound from falling below the lower one when the text is taller than the
        // area, which std::clamp does not allow.
        const int top =
            std::clamp(middle - height / 2, kText.top, std::max(kText.top, kText.bottom - height));
        CRect place(kText.left, top, kText.right, kText.bottom);
        platform::DrawText(surface, textFont_, text_, place, format, kInk);
    }

    // A standing tile: its green back showing below and right, the ivory face in a thin edge.
    void DrawTile(const platform::PixelView& surface, CDC& dc) const {
        // The back is the tile's rectangle moved 2 right and 3 down. The edge colour then covers
        // all but that strip, and the ivory, one pixel smaller on each side, leaves the edge as a
        // thin line.
        dc.FillSolidRect(CRect(kTile.left + 2, kTile.top + 3, kTile.right + 2, kTile.bottom + 3),
                         kTileBack);
        dc.FillSolidRect(kTile, kTileEdge);
        dc.FillSolidRect(CRect(kTile.left + 1, kTile.top + 1, kTile.right - 1, kTile.bottom - 1),
                         kIvory);
        CRect face = kTile;
        platform::DrawText(surface, tileFont_, texts::kRedDragonTile, face,
                           platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                           kDragonRed);
    }

    // Normal felt, lighter under the mouse, darker and the label one pixel lower while held.
    void DrawButton(const platform::PixelView& surface, CDC& dc) const {
        // Both flags are needed: a button pressed but with the pointer dragged off is drawn in its
        // normal look.
        const bool down = pressed_ && hover_;
        dc.FillSolidRect(kOkButton, down ? kFeltDark : hover_ ? kFeltLight : kFelt);
        Frame(dc, kOkButton, kGold);
        const int shift = down ? 1 : 0;
        CRect label(kOkButton.left + shift, kOkButton.top + shift, kOkButton.right + shift,
                    kOkButton.bottom + shift);
        platform::DrawText(surface, captionFont_, "OK", label,
                           platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                           kGoldLight);
    }

    // Draws a one-pixel outline just inside the rectangle, as right and bottom are exclusive.
    static void Frame(CDC& dc, const CRect& r, COLORREF colour) {
        dc.FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), colour);
        dc.FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), colour);
        dc.FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), colour);
        dc.FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), colour);
    }

    std::string text_;
    platform::Font textFont_{kFace, kTextPixels};
    platform::Font captionFont_{kFace, kCaptionPixels, platform::FW_BOLD};
    platform::Font tileFont_{texts::kFontKaiu, kTilePixels, platform::FW_BOLD};
    bool hover_ = false;
    bool pressed_ = false;
};

} // namespace

void ShowPlainMessageBox(const std::string& text) {
    const CSize screen = platform::GetScreenSize();
    // On a screen of 1920 by 1080 the box goes to (1920 - 360) / 2 = 780 and (1080 - 130) / 2 =
    // 475.
    const int left = (screen.cx - kBoxWidth) / 2, top = (screen.cy - kBoxHeight) / 2;
    PlainMessageBoxWindow box(text);
    // If the window cannot be created the call returns at once without showing the text, and the
    // caller is not told.
    if (!box.CreateTopLevel(CRect(left, top, left + kBoxWidth, top + kBoxHeight), nullptr,
                            platform::kWindowDialog | platform::kWindowTopMost))
        return;
    // Nobody could ever close it on an unattended display: there it closes itself.
    if (!platform::IsDisplayAttended()) box.SetTimer(kUnattendedTimer, kUnattendedMs);
    // Blocks until the box is closed, so the timer above has to be set before it.
    platform::RunModal(box);
    box.Destroy();
}
