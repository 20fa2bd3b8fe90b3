// How the menu draws its entries: the measuring rules live in menu_xp.cpp, the drawing slots
// here. Every slot draws through the CDC it is given, in the menu window's client coordinates.
#include "skin/menu_xp.h"

#include <algorithm>
#include <vector>

using namespace menucolors;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

void SetPixel(CDC& dc, int x, int y, COLORREF colour) {
    dc.FillSolidRect(CRect(x, y, x + 1, y + 1), colour);
}

// The picture at the rectangle's size, each target pixel taking the source pixel under it;
// transparent pixels are left out. `paint` decides what each opaque pixel becomes.
template <typename Paint>
void ForEachOpaque(const MenuPicture& icon, const CRect& rect, Paint paint) {
    const int w = rect.Width(), h = rect.Height();
    if (icon.IsEmpty() || w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Scaling 16 pixels to 20 maps target 19 to 19 * 16 / 20 = 15, so the source index
            // stays inside the picture.
            const COLORREF c = icon.At(x * icon.width / w, y * icon.height / h);
            if (c != CLR_SKIN_KEY) paint(rect.left + x, rect.top + y, c);
        }
    }
}

// The first step gives exactly `from` and the last exactly `to`. For 0 to 255 in three steps the
// middle is (510 + 2) / 4 = 128; downwards from 255 it is 255 - 128 = 127.
int Ramp(int from, int to, int i, int steps) {
    // A single step would make the denominator 0.
    if (steps <= 1) return from;
    // MulDiv rounds half away from zero.
    const int num = (to - from) * i;
    const int den = steps - 1;
    const int q = (2 * num + (num >= 0 ? den : -den)) / (2 * den);
    return from + q;
}

} // namespace

MenuPicture CMenuXP::CreateGradientBitmap(COLORREF from, COLORREF to, int width, int height,
                                          int type, int steps) {
    MenuPicture picture;
    if (width < 1 || height < 1 || type < 0 || type > 3) return picture;
    steps = std::clamp(steps, 1, 256);
    std::vector<COLORREF> ramp(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        ramp[static_cast<std::size_t>(i)] =
            RGB(static_cast<std::uint8_t>(Ramp(GetRValue(from), GetRValue(to), i, steps)),
                static_cast<std::uint8_t>(Ramp(GetGValue(from), GetGValue(to), i, steps)),
                static_cast<std::uint8_t>(Ramp(GetBValue(from), GetBValue(to), i, steps)));
    }
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int fromBottom = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            int entry = 0;
            switch (type) {
            case 0: // bottom to top
                // Row 0 is the top, so the ramp index counts from the bottom. With 256 steps and a
                // height of 4, the rows from the bottom take entries 0, 64, 128 and 192; a short
                // picture therefore stops before `to`.
                entry = steps * fromBottom / height;
                break;
            case 2: // left to right
                entry = steps * x / width;
                break;
            default: // diagonal: half the ramp across each row, its window rising with the row
                // Each term stays below half the ramp, so the sum stays inside it. For type 1 at 4
                // by 4 with 256 steps, the bottom left pixel takes entry 0 and the top right one
                // 96 + 96 = 192.
                entry = (steps / 2) * fromBottom / height +
                        (steps / 2) * (type == 1 ? x : width - 1 - x) / width;
                break;
            }
            picture.pixels[static_cast<std::size_t>(y) * width + x] =
                ramp[static_cast<std::size_t>(std::min(entry, steps - 1))];
        }
    }
    return picture;
}

// Layers go down in order, each over the one before: background, icon column, button cell, icon or
// check mark, then text. Moving the background later would wipe out the rest.
void CMenuXP::DrawItem(CDC& dc, const CMenuXPItem& item, const CRect& rect, unsigned state,
                       const CRect& menuClient) {
    if (item.sideBar) {
        // MeasureItem gives the bar no height of its own, so top and bottom come from the whole
        // menu area.
        DrawSideBar(dc, CRect(rect.left, menuClient.top, rect.right, menuClient.bottom),
                    item.icon.get(), item.text);
        return;
    }
    if (item.separator) {
        DrawBackground(dc, rect, false, false);
        // A separator 6 high has its shadow line in row 2 and its light line in row 3, which
        // together look like a groove.
        const int mid = (rect.top + rect.bottom) / 2;
        dc.FillSolidRect(CRect(rect.left, mid - 1, rect.right, mid), kBtnShadow);
        dc.FillSolidRect(CRect(rect.left, mid, rect.right, mid + 1), kBtnHighlight);
        if (style_ == kStyleFlat)
            DrawIconColumn(
                dc, CRect(rect.left, rect.top, rect.left + item.size + 4, rect.top + item.size + 4),
                false, false, false);
        return;
    }
    const bool selected = state & ODS_SELECTED;
    const bool disabled = state & (ODS_DISABLED | ODS_GRAYED);
    const bool checked = state & ODS_CHECKED;
    const bool isDefault = state & ODS_DEFAULT;
    DrawBackground(dc, rect, selected, disabled);
    // The icon cell is as wide as the entry is high, while a button entry uses its whole
    // rectangle.
    const CRect square(rect.left, rect.top, rect.left + rect.Height(), rect.bottom);
    if (style_ == kStyleFlat) DrawIconColumn(dc, square, selected, disabled, checked);
    const CRect cell = item.button ? rect : square;
    const CRect inner(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
    if (item.icon || checked) DrawButton(dc, cell, selected, disabled, checked);
    // The icon takes precedence over the check mark; a checked entry with an icon relies on
    // DrawButton to show its state.
    if (item.icon)
        DrawIcon(dc, inner, *item.icon, selected, disabled, checked);
    else if (checked)
        DrawCheck(dc, inner, selected);
    // The right margin of item.size is part of the width MeasureItem reserves, so the two must
    // change together.
    if (!item.button)
        DrawText(dc, CRect(cell.right + 2, rect.top, rect.right - item.size, rect.bottom),
                 item.text, selected, disabled, isDefault);
}

void CMenuXP::DrawBackground(CDC& dc, const CRect& rect, bool selected, bool disabled) {
    // An enabled selected entry gets the solid bar even over a picture. A disabled selected one
    // shows the picture if there is one; without it, the flat style keeps the plain background and
    // the other styles use the bar.
    if (!backBitmap_ || (selected && !disabled)) {
        COLORREF fill = background_;
        if (selected) fill = disabled && style_ == kStyleFlat ? background_ : selectBar_;
        dc.FillSolidRect(rect, fill);
    } else {
        const MenuPicture& back = *backBitmap_;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                SetPixel(dc, x, y,
                         x - rect.left < back.width && y < back.height ? back.At(x - rect.left, y)
                                                                       : background_);
    }
    if (style_ == kStyleFlat && selected && !disabled) DrawRing(dc, rect, kBlack, kBlack);
}

void CMenuXP::DrawButton(CDC& dc, const CRect& rect, bool selected, bool disabled, bool checked) {
    if (style_ == kStyleFlat) {
        // Reuses the selected look, bar and black ring, on the icon cell alone to mark a checked
        // entry. When selected, the row already has that look.
        if (checked && !selected && !disabled) DrawBackground(dc, rect, true, false);
        return;
    }
    if (style_ != kStylePlain) return;
    // Painted over the selection bar as well, so in the plain style the icon cell stands apart
    // from the bar.
    dc.FillSolidRect(rect, checked && !selected ? kBtnHighlight : background_);
    if (disabled || (!selected && !checked)) return;
    if (checked)
        DrawRing(dc, rect, kBtnShadow, kBtnHighlight); // sunken
    else
        DrawRing(dc, rect, kBtnHighlight, kBtnShadow); // raised
}

void CMenuXP::DrawEmbossed(CDC& dc, const MenuPicture& icon, const CRect& rect, bool shadowFirst,
                           bool shadowOnly) {
    // Every opaque pixel that is not white becomes ink, as a monochrome copy of the icon on
    // white would; the ink is laid once offset by a pixel, once in place.
    const COLORREF first = shadowFirst || shadowOnly ? kBtnShadow : kBtnHighlight;
    // One pixel right and down. This copy must be laid first, so that the one in place covers it
    // and only its edge shows.
    const CRect offset(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1);
    const auto ink = [&](COLORREF colour) {
        // The colour is captured by value because the inner function outlives the call that
        // received it.
        return [&dc, colour](int x, int y, COLORREF c) {
            if (c != RGB(0xFF, 0xFF, 0xFF)) SetPixel(dc, x, y, colour);
        };
    };
    ForEachOpaque(icon, offset, ink(first));
    ForEachOpaque(icon, rect, ink(kBtnShadow));
}

void CMenuXP::DrawIcon(CDC& dc, const CRect& rect, const MenuPicture& icon, bool selected,
                       bool disabled, bool checked) {
    if (disabled) {
        DrawEmbossed(dc, icon, rect, false, false);
        return;
    }
    CRect place = rect;
    // The shadow fills the icon's place and a copy one pixel beyond, and the icon moves one pixel
    // up and left, so it seems to lift off. DrawItem's margin of 2 keeps the shifted icon inside
    // the cell.
    if (style_ == kStyleFlat && selected && !checked) {
        DrawEmbossed(dc, icon, rect, true, true);
        place = CRect(rect.left - 1, rect.top - 1, rect.right - 1, rect.bottom - 1);
    }
    ForEachOpaque(icon, place, [&dc](int x, int y, COLORREF c) { SetPixel(dc, x, y, c); });
}

void CMenuXP::DrawSideBar(CDC& dc, CRect rect, const MenuPicture*, const std::string& title) {
    // Widens the gradient 3 pixels past the entry's own rectangle.
    rect.right += 3;
    const MenuPicture ramp =
        CreateGradientBitmap(sideBarStart_, sideBarEnd_, rect.Width(), rect.Height(), 0, 256);
    // A vertical ramp has one colour per row, so column 0 stands for the row and one fill does for
    // each. An empty rectangle gives an empty ramp and no passes.
    for (int y = 0; y < ramp.height; ++y)
        dc.FillSolidRect(CRect(rect.left, rect.top + y, rect.right, rect.top + y + 1),
                         ramp.At(0, y));
    if (title.empty()) return;

    // The title reads upwards from the bottom: drawn level as white on black into a small
    // block, whose coverage is then laid over the gradient turned by 90 degrees.
    platform::FontRequest request = font_.Request();
    // Moves the height away from zero, so the title grows by 3 whichever sign is used: -12 becomes
    // -15.
    request.height = request.height < 0 ? request.height - 3 : request.height + 3;
    const platform::Font font(request);
    const CSize size = font.MeasureText(title);
    if (size.cx <= 0 || size.cy <= 0) return;
    std::vector<std::uint8_t> bits(
        static_cast<std::size_t>(platform::PixelView::RowBytes(size.cx)) * size.cy);
    platform::PixelView level{bits.data(), size.cx, size.cy,
                              platform::PixelView::RowBytes(size.cx)};
    platform::TextOut(level, font, 0, 0, title, RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0));
    const platform::PixelView& surface = dc.GetSurface();
    const CPoint origin = dc.GetWindowOrg();
    const CRect clip = dc.GetClipBox();
    const int left = rect.left + 2;
    const int bottom = rect.bottom - 4;
    for (int ty = 0; ty < size.cy; ++ty) {
        for (int tx = 0; tx < size.cx; ++tx) {
            // White on black makes every channel equal to the coverage, so reading one is enough.
            const int cover = level.At(tx, ty)[1];
            if (cover == 0) continue;
            // Text rows run to the right and text columns run upwards: the block's corner (0, 0)
            // lands at (left, bottom - 1) and column 10 lies ten pixels higher.
            const int x = left + ty;
            const int y = bottom - 1 - tx;
            // The pixels are written straight to the surface, past the CDC, so clipping and the
            // shift by the window origin are done by hand. A title longer than the bar is cut at
            // the clip's top.
            if (!clip.PtInRect(CPoint(x, y))) continue;
            std::uint8_t* p = surface.At(x - origin.x, y - origin.y);
            const COLORREF c = sideBarTitle_;
            // Blends by coverage: 255 gives exactly the title colour, and 128 of a 255 channel
            // over 0 gives 128. The bytes lie in the order blue, green, red.
            p[0] = static_cast<std::uint8_t>((p[0] * (255 - cover) + GetBValue(c) * cover) / 255);
            p[1] = static_cast<std::uint8_t>((p[1] * (255 - cover) + GetGValue(c) * cover) / 255);
            p[2] = static_cast<std::uint8_t>((p[2] * (255 - cover) + GetRValue(c) * cover) / 255);
        }
    }
}

void CMenuXP::DrawText(CDC& dc, const CRect& rect, const std::string& text, bool selected,
                       bool disabled, bool isDefault) {
    // DrawMenuText has no font parameter, so the choice reaches it through this member, which is
    // set only during the call; when it is null DrawMenuText uses the normal font.
    drawFont_ = isDefault ? &boldFont_ : &font_;
    if (disabled) {
        // The light copy one pixel off, under the grey text, gives the engraved look. Outside the
        // flat style it is left out on a selected entry.
        if (!selected || style_ == kStyleFlat)
            DrawMenuText(dc, CRect(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1),
                         text, selectedText_);
        DrawMenuText(dc, rect, text, disabledText_);
    } else {
        DrawMenuText(dc, rect, text, selected ? selectedText_ : text_);
    }
    drawFont_ = nullptr;
}

void CMenuXP::DrawMenuText(CDC& dc, const CRect& rect, const std::string& text, COLORREF colour) {
    const std::size_t tab = text.find('\t');
    const unsigned line = platform::DT_VCENTER | platform::DT_SINGLELINE;
    CRect left = rect;
    // Without a tab, substr takes the whole text. Both parts are centred vertically, which
    // DT_VCENTER does only together with DT_SINGLELINE.
    dc.DrawText(drawFont_ ? *drawFont_ : font_, text.substr(0, tab), left, platform::DT_LEFT | line,
                colour);
    // With the tab in front there is no caption, and the accelerator isn't drawn either.
    if (tab == std::string::npos || tab == 0) return;
    CRect right = rect;
    dc.DrawText(drawFont_ ? *drawFont_ : font_, text.substr(tab + 1), right,
                platform::DT_RIGHT | line, colour);
}

void CMenuXP::DrawCheck(CDC& dc, const CRect& rect, bool) {
    // Centres a box of 8 by 8: in a cell 16 wide the mark starts 4 pixels in.
    const int x = rect.left + (rect.Width() - 8) / 2;
    const int y = rect.top + (rect.Height() - 8) / 2;
    const platform::PixelView& surface = dc.GetSurface();
    const CPoint o = dc.GetWindowOrg();
    const CRect clip = dc.GetClipBox();
    // Polyline works in surface coordinates, so the clip box is shifted by the window origin just
    // as the points are.
    const CRect surfaceClip(clip.left - o.x, clip.top - o.y, clip.right - o.x, clip.bottom - o.y);
    // The same stroke three times, each one pixel lower, makes the mark three pixels thick; its 6
    // rows plus 2 fill the box of 8.
    for (int pass = 0; pass < 3; ++pass) {
        const int top = y + pass - o.y;
        const int left = x - o.x;
        platform::Polyline(
            surface, {CPoint(left, top + 3), CPoint(left + 2, top + 5), CPoint(left + 7, top)},
            platform::Pen{kBlack, 1}, &surfaceClip);
    }
}

void CMenuXP::DrawIconColumn(CDC& dc, const CRect& rect, bool selected, bool disabled, bool) {
    // Drawn after the background, so an enabled selected entry is left out to keep its bar and
    // ring whole.
    if (style_ == kStyleFlat && (!selected || disabled)) dc.FillSolidRect(rect, iconColumn_);
}
