/*
 * Keeps a still picture in canvas_ and a GIF in the child control gif_, with showingGif_ recording
 * which is current. SetImage hides the GIF, draws into the canvas and lays the overlay on top;
 * ShowGif loads the control and shows it over the canvas. InitImage must run once the window is
 * created, since ShowGif fails without the control.
 */
#include "media/picture_window.h"

#include "media/dc.h"
#include "media/image_resample.h"

#include <memory>

CShowImage::CShowImage() = default;

CShowImage::~CShowImage() = default;

bool CShowImage::InitImage(int cx, int cy) {
    if (!IsCreated()) return false;
    if (gif_.CreateControl(GetClientRect(), this, kGifControlId)) gif_.SetStretch(true);
    return canvas_.Create(cx, cy);
}

void CShowImage::CopyToCanvas(const CDib* src, int sx, int sy, int cx, int cy, bool keyed) {
    if (keyed) {
        // The keyed blit skips magenta pixels, so without this fill the previous picture would
        // show through them.
        canvas_.Fill(RGB(0, 0, 0));
        canvas_.BltTransparent(src, 0, 0, sx, sy, cx, cy, CLR_SKIN_KEY);
    } else {
        canvas_.Blt(src, 0, 0, sx, sy, cx, cy);
    }
}

void CShowImage::SetImage(const CDib* src, int sx, int sy, int cx, int cy, bool stretch,
                          bool keyed) {
    if (!src) return;
    showingGif_ = false;
    gif_.Stop();
    gif_.Show(false);
    if (stretch) {
        // Cropping first gives the resampling a copy to work on, which leaves src unchanged.
        const std::unique_ptr<CImage> crop(src->Crop(sx, sy, cx, cy));
        // A block wholly outside the source gives no crop or one without pixels.
        if (!crop || !crop->IsValid()) return;
        const CRect client = GetClientRect();
        Resize(*crop, client.Width(), client.Height());
        CopyToCanvas(crop.get(), 0, 0, client.Width(), client.Height(), keyed);
    } else {
        if (cx != canvas_.GetWidth() || cy != canvas_.GetHeight()) canvas_.Create(cx, cy);
        CopyToCanvas(src, sx, sy, cx, cy, keyed);
    }
    LayOverlay();
    Invalidate();
}

void CShowImage::LayOverlay() {
    if (!overlay_) return;
    // The overlay is drawn into the canvas pixels themselves, so SetImage has to lay it again
    // after each new picture.
    canvas_.BltTransparent(overlay_, overlayDx_, overlayDy_, overlaySx_, overlaySy_, overlayCx_,
                           overlayCy_, CLR_SKIN_KEY);
}

void CShowImage::SetOverlay(const CDib* overlay, int dx, int dy, int sx, int sy, int cx, int cy) {
    overlay_ = overlay;
    if (showingGif_) {
        if (overlay) {
            // The GIF control turns the bitmap it is given into a mask, so it gets a copy.
            CImage block(cx, cy);
            // The copy holds just the wanted part, starting at its own (0, 0).
            block.Blt(overlay, 0, 0, sx, sy, cx, cy);
            gif_.SetBackground(block.IsValid() ? &block : nullptr, dx, dy, cx, cy);
        } else {
            gif_.SetBackground(nullptr, 0, 0, 0, 0);
        }
    } else if (overlay) {
        overlayDx_ = dx;
        overlayDy_ = dy;
        overlaySx_ = sx;
        overlaySy_ = sy;
        overlayCx_ = cx;
        overlayCy_ = cy;
        LayOverlay();
    }
    Invalidate();
}

bool CShowImage::ShowGif(const std::uint8_t* data, std::size_t size) {
    // showingGif_ and the control's visibility change only after the data has loaded.
    if (!gif_.IsCreated() || !gif_.LoadFromBuffer(data, size)) return false;
    showingGif_ = true;
    gif_.Move(GetClientRect());
    gif_.Draw();
    gif_.Show(true);
    return true;
}

std::intptr_t CShowImage::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_CLOSE) return 0;
    // The callback cannot consume the message: it returns nothing, and the base class handles the
    // message afterwards.
    if (messageProc_) messageProc_(message);
    return ImageWindow::OnMessage(message);
}

void CShowImage::OnPaint(const platform::PixelView& surface, const CRect&) {
    CDC dc(surface);
    canvas_.Draw(&dc, 0, 0);
}
