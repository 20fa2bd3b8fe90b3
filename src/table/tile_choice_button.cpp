/*
 * Cuts tile pictures out of a sheet and shows strips of them on push buttons. PasteTile asks
 * SheetCell where a tile lies and copies that cell into a picture, whose key colour
 * BlackenKeyColour can then turn black. A button paints one slice of a picture set by SetSlice,
 * and a left press released inside it posts WM_COMMAND with its control id to the parent.
 */
#include "table/tile_choice_button.h"

#include "media/dc.h"
#include "platform/core/loop.h"
#include "skin/control_edge.h"
#include "skin/focus_rect.h"

namespace tile_choice {

bool SheetCell(TileCode tile, int& column, int& row) {
    // Codes outside the tile kinds would land on another tile's cell or off the sheet.
    if (!IsValidTile(tile)) return false;
    // Tens digit gives the row, units digit the column, both counted from 1 until the end. Tens 5
    // and the first codes of tens 6 continue the fourth row: 52 becomes column 6, row 4, so cell
    // (5, 3), and 61 gives (7, 3). From 63 on the fifth row is used, starting at (0, 4).
    int col = tile % 10;
    int r = tile / 10;
    if (r == 5) {
        r = 4;
        col += 4;
    } else if (r == 6) {
        if (col < 3) {
            r = 4;
            col += 7;
        } else {
            r = 5;
            col -= 2;
        }
    }
    column = col - 1;
    row = r - 1;
    return true;
}

void PasteTile(CImage& picture, const CImage& sheet, TileCode tile, int x, int y) {
    int column = 0, row = 0;
    if (!SheetCell(tile, column, row)) return;
    const int sx = column * kTileWidth, sy = row * kTileHeight;
    if (sx + kTileWidth > sheet.GetWidth() || sy + kTileHeight > sheet.GetHeight()) return;
    picture.Blt(&sheet, x, y, sx, sy, kTileWidth, kTileHeight);
}

void BlackenKeyColour(CImage& picture) {
    if (!picture.IsValid()) return;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            std::uint8_t* p = picture.PixelAddress(x, y);
            // Blue, green, red.
            if (p[0] == 0xFF && p[1] == 0x00 && p[2] == 0xFF) p[0] = p[1] = p[2] = 0;
        }
    }
}

} // namespace tile_choice

CTileChoiceButton::CTileChoiceButton() = default;

CTileChoiceButton::~CTileChoiceButton() = default;

bool CTileChoiceButton::Create(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    SetFocusOnClick(true);
    return true;
}

void CTileChoiceButton::SetSlice(const CImage* picture, int index, int sliceHeight) {
    // Only the pointer is kept, so the picture must outlive the button's painting or be replaced
    // first.
    picture_ = picture;
    index_ = index;
    sliceHeight_ = sliceHeight;
    Invalidate();
}

std::intptr_t CTileChoiceButton::OnMessage(const platform::Message& message) {
    // OnPaint draws the focus rectangle, so a focus change needs a repaint.
    if (message.id == platform::WM_SETFOCUS || message.id == platform::WM_KILLFOCUS) Invalidate();
    return Window::OnMessage(message);
}

void CTileChoiceButton::OnPaint(const platform::PixelView& surface, const CRect&) {
    CDC dc(surface);
    const CRect item = GetClientRect();
    dc.FillSolidRect(item, syscolors::kBtnFace);
    Draw3dEdge(dc, item, !pressed_);
    if (picture_ && picture_->IsValid()) {
        const int x = (item.Width() - tile_choice::kSliceWidth) / 2;
        const int y = (item.Height() - sliceHeight_) / 2;
        dc.BitBlt(x, y, tile_choice::kSliceWidth, sliceHeight_, picture_->View(),
                  tile_choice::kSliceWidth * index_, 0);
    }
    if (HasFocus()) {
        DrawFocusRect(surface, CRect(item.left + 4, item.top + 4, item.right - 4, item.bottom - 4));
    }
}

void CTileChoiceButton::OnMouse(const platform::MouseEvent& event) {
    if (event.button != platform::MouseButton::Left) return;
    // The second press of a quick pair arrives as a double click and must count as a press too.
    if (event.action == platform::MouseAction::Down ||
        event.action == platform::MouseAction::DoubleClick) {
        pressed_ = true;
        // Capture brings the release here even when the pointer has left the button; a release
        // outside then cancels the click.
        SetCapture();
        Invalidate();
        return;
    }
    if (event.action != platform::MouseAction::Up || !pressed_) return;
    pressed_ = false;
    ReleaseCapture();
    Invalidate();
    if (!GetClientRect().PtInRect(event.point) || !Parent()) return;
    platform::PostMessage(
        Parent()->Handle(),
        platform::Message{platform::WM_COMMAND,
                          platform::MakeWParam(static_cast<unsigned>(ControlId()), 0), 0});
}
