/*
 * Shows a still picture or plays a GIF by composing it on canvas_, from which Paint copies to the
 * window. LoadFromBuffer fills still_ or frames_ and readies the canvas, but the picture reaches
 * the canvas only when Draw is called. For an animation Draw shows the current frame and sets a
 * timer; each tick in OnTimer disposes of that frame, advances current_, shows the next one and
 * sets the timer anew. Stop breaks this chain but keeps its place, while Unload also drops the
 * pictures and the canvas. The overlay is added at paint time and never enters the canvas.
 */
#include "media/gif_ex.h"

#include "media/dc.h"
#include "media/gif_block_walker.h"
#include "platform/core/files.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kAnimationTimer = 1;
constexpr COLORREF kOverlayKey = CLR_SKIN_KEY;

} // namespace

CGifEx::CGifEx() {
    // Pictures in this control are banners and previews that take a click.
    SetClassCursor(platform::Cursor::Hand);
}

CGifEx::~CGifEx() {
    Unload();
}

// The parent and the id are kept for the click handler, which receives both.
bool CGifEx::CreateControl(const CRect& rect, ImageWindow* parent, int controlId) {
    parent_ = parent;
    controlId_ = controlId;
    return Create(rect, parent, controlId);
}

// A missing delay (-1) and very short ones share the fallback: 4 gives 100 ms, while 5 gives 50
// ms.
unsigned CGifEx::FrameDelayMs(int delay) {
    return delay >= 5 ? static_cast<unsigned>(delay) * 10 : 100;
}

bool CGifEx::LoadFromBuffer(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) return false;
    // A null or empty buffer leaves the current picture alone; from here on the old one is gone,
    // even if the new data fails to load.
    Unload();
    if (!IsGifData(data, size)) {
        platform::PixelBlock block;
        if (!platform::DecodePicture(data, size, block)) return false;
        still_.pixels = std::move(block);
        width_ = still_.Width();
        height_ = still_.Height();
        if (PrepareCanvas(width_, height_)) return true;
        Unload();
        return false;
    }

    GifBlockWalker walker(data, size);
    if (!walker.IsValid()) return false;
    isGif_ = true;
    width_ = walker.ScreenWidth();
    height_ = walker.ScreenHeight();
    const int count = walker.CountFrames();
    if (count == 1) {
        platform::GifPicture picture;
        if (!platform::DecodeGif(data, size, picture)) {
            Unload();
            return false;
        }
        platform::GifFrame& first = picture.frames.front();
        stillLeft_ = first.left;
        stillTop_ = first.top;
        still_ = std::move(first);
    } else {
        // Each frame is decoded alone, so the reader's limits hold per frame; the frames kept
        // together obey the same limits here: the frames from the first one past them are
        // left out, before they are decoded.
        GifBlockWalker::Frame span;
        std::int64_t pixels = 0;
        const int limit = std::min(count, platform::kMaxGifFrames);
        // The index counts plain-text frames too, so they use up the frame limit although they are
        // skipped.
        for (int i = 0; i < limit && walker.NextFrame(span); ++i) {
            if (!span.isImage) continue;
            // Widened before multiplying: 65535 x 65535 does not fit in a 32-bit int. A frame's
            // pixels count even if its decoding then fails.
            pixels += static_cast<std::int64_t>(span.width) * span.height;
            if (pixels > platform::kMaxGifFramePixels) break;
            const std::vector<std::uint8_t> gif = walker.FrameGif(span);
            platform::GifPicture picture;
            if (!platform::DecodeGif(gif.data(), gif.size(), picture)) continue;
            GifFrame frame;
            frame.picture = std::move(picture.frames.front());
            frame.left = span.left;
            frame.top = span.top;
            frame.width = frame.picture.Width();
            frame.height = frame.picture.Height();
            frame.delay = span.delay;
            frame.disposal = span.disposal;
            frames_.push_back(std::move(frame));
        }
    }
    if (count == 0 || (count > 1 && frames_.empty())) {
        Unload();
        return false;
    }
    // A logical screen of no size takes the extent of what is drawn on it.
    if (width_ == 0 || height_ == 0) {
        for (const GifFrame& f : frames_) {
            // A frame at left 10 and 50 wide needs a width of 60. Both sides are taken as maxima,
            // so a side that was not 0 can grow as well.
            width_ = std::max(width_, f.left + f.width);
            height_ = std::max(height_, f.top + f.height);
        }
        if (still_.pixels.IsValid()) {
            width_ = std::max(width_, stillLeft_ + still_.Width());
            height_ = std::max(height_, stillTop_ + still_.Height());
        }
    }
    if (PrepareCanvas(width_, height_)) return true;
    Unload();
    return false;
}

bool CGifEx::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !platform::ReadWholeFile(path, bytes)) return false;
    return LoadFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Gives the canvas the picture's size and a plain fill. The stretch flag is read here, so
// SetStretch must come before the load if the window is to keep its size.
bool CGifEx::PrepareCanvas(int width, int height) {
    if (!platform::IsPictureSizeAllowed(width, height) || !canvas_.Allocate(width, height))
        return false;
    // The window takes the picture's size where it stands now, wherever its owner has moved
    // it since it was made.
    if (!stretch_ && IsCreated()) {
        const CPoint at = PositionInParent();
        Move(CRect(at.x, at.y, at.x + width, at.y + height));
    }
    background_ = kGifButtonFaceColor;
    canvas_.Fill(kGifMenuColor);
    // Set last: until then Draw, Paint and SetBackgroundColor do nothing.
    canvasReady_ = true;
    return true;
}

// Draws a decoded picture at (left, top) of the canvas, leaving its transparent pixels and
// whatever falls outside the canvas.
void CGifEx::DrawPicture(const platform::GifFrame& picture, int left, int top) {
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + picture.Width(), canvas_.GetWidth());
    const int y1 = std::min(top + picture.Height(), canvas_.GetHeight());
    for (int y = y0; y < y1; ++y) {
        // Canvas coordinates become picture coordinates by subtracting the offset: with left at
        // -5, canvas column 0 takes picture column 5.
        const std::uint8_t* src = picture.pixels.At(x0 - left, y - top);
        std::uint8_t* dst = canvas_.PixelAddress(x0, y);
        // An empty opacity mask means that no pixel is transparent, so the row is copied in one go
        // at three bytes a pixel.
        if (picture.opaque.empty()) {
            std::memcpy(dst, src, 3 * static_cast<std::size_t>(x1 - x0));
            continue;
        }
        for (int x = x0; x < x1; ++x, src += 3, dst += 3)
            if (picture.IsOpaque(x - left, y - top)) std::memcpy(dst, src, 3);
    }
}

void CGifEx::Redraw() {
    if (IsCreated()) Invalidate();
}

void CGifEx::Draw() {
    if (!canvasReady_) return;
    if (!IsAnimated()) {
        DrawPicture(still_, stillLeft_, stillTop_);
        Redraw();
        return;
    }
    if (running_) return;
    // A restart takes up at the frame where the animation stopped: that frame is disposed of
    // and drawn again.
    running_ = true;
    // On a first start with disposal 3 this does nothing, since no area has been saved yet.
    ApplyDisposal();
    ShowCurrentFrame();
}

void CGifEx::ShowCurrentFrame() {
    const GifFrame& frame = frames_[static_cast<std::size_t>(current_)];
    // The area must be saved before the frame is drawn over it; ApplyDisposal puts it back when
    // the frame's time is up.
    if (frame.disposal == 3) {
        CImage* saved = canvas_.Crop(frame.left, frame.top, frame.width, frame.height);
        if (saved) {
            saved_.CopyFrom(saved);
            delete saved;
        }
    }
    DrawPicture(frame.picture, frame.left, frame.top);
    Redraw();
    // The timer is set for this frame's own delay, and OnTimer kills it at the first tick, so each
    // frame gets one tick.
    SetTimer(kAnimationTimer, FrameDelayMs(frame.delay));
}

// Must run while current_ still names the frame being removed. Disposal 2 fills its area with the
// background colour, 3 restores what lay beneath, and other values leave the frame standing for
// the next to draw over.
void CGifEx::ApplyDisposal() {
    const GifFrame& frame = frames_[static_cast<std::size_t>(current_)];
    if (frame.disposal == 2) {
        canvas_.FillRect(frame.left, frame.top, frame.width, frame.height, background_);
    } else if (frame.disposal == 3 && saved_.IsValid()) {
        canvas_.Paste(&saved_, frame.left, frame.top);
        saved_.Free();
    }
}

void CGifEx::OnTimer(std::uint32_t id) {
    if (id != kAnimationTimer) return ImageWindow::OnTimer(id);
    KillTimer(kAnimationTimer);
    if (!running_ || frames_.empty()) return;
    ApplyDisposal();
    // After the last frame the whole canvas is cleared, so leftovers of one round do not show in
    // the next: with 3 frames, index 2 steps to 3 and wraps to 0.
    if (++current_ >= static_cast<int>(frames_.size())) {
        current_ = 0;
        canvas_.FillRect(0, 0, width_, height_, background_);
    }
    ShowCurrentFrame();
}

CPoint CGifEx::PositionInParent() const {
    const CRect onScreen = GetWindowRect();
    const CPoint corner(onScreen.left, onScreen.top);
    return Parent() ? Parent()->ScreenToClient(corner) : corner;
}

// current_, the canvas and saved_ are kept, which lets Draw resume from the same frame.
void CGifEx::Stop() {
    running_ = false;
    KillTimer(kAnimationTimer);
}

void CGifEx::Unload() {
    // The timer ends before the frames are cleared, so no tick can index an empty list.
    Stop();
    still_ = platform::GifFrame();
    stillLeft_ = stillTop_ = 0;
    frames_.clear();
    canvas_.Free();
    saved_.Free();
    overlay_.Free();
    overlayMask_.Free();
    // The overlay and the source rectangle go with the picture and must be set again after each
    // load; the stretch flag and the click handler stay.
    overlayRect_ = CRect();
    sourceRect_ = CRect();
    isGif_ = false;
    canvasReady_ = false;
    current_ = 0;
    background_ = RGB(255, 255, 255);
}

void CGifEx::SetBackgroundColor(COLORREF colour) {
    if (!canvasReady_) return;
    background_ = colour;
    // This wipes the drawn picture as well; it returns when Draw or the next tick draws it.
    canvas_.Fill(colour);
}

void CGifEx::SetBackground(CDib* bitmap, int x, int y, int cx, int cy) {
    overlay_.Free();
    overlayMask_.Free();
    overlayRect_ = CRect(x, y, x + cx, y + cy);
    if (bitmap && bitmap->IsValid() && cx > 0 && cy > 0) {
        // The colours must be copied before the loop below overwrites the bitmap with the mask.
        // For the same reason a second call needs a bitmap with its colours intact.
        std::unique_ptr<CImage> copy(bitmap->Crop(0, 0, cx, cy));
        if (copy) overlay_.CopyFrom(copy.get());
        for (int py = 0; py < bitmap->GetHeight(); ++py) {
            for (int px = 0; px < bitmap->GetWidth(); ++px) {
                std::uint8_t* p = bitmap->PixelAddress(px, py);
                // Pixels are stored blue, green, red.
                const bool key = p[0] == GetBValue(kOverlayKey) && p[1] == GetGValue(kOverlayKey) &&
                                 p[2] == GetRValue(kOverlayKey);
                std::memset(p, key ? 0xFF : 0x00, 3);
            }
        }
        std::unique_ptr<CImage> mask(bitmap->Crop(0, 0, cx, cy));
        if (mask) overlayMask_.CopyFrom(mask.get());
    }
    Redraw();
}

void CGifEx::Paint(CDC& dc, int clientWidth, int clientHeight) const {
    if (!canvasReady_) return;
    const platform::PixelView canvas = canvas_.View();
    // Stretching takes precedence over a source rectangle, which is then ignored.
    if (stretch_) {
        dc.StretchBlt(0, 0, clientWidth, clientHeight, canvas, 0, 0, width_, height_);
    } else if (sourceRect_.IsRectEmpty()) {
        dc.BitBlt(0, 0, width_, height_, canvas, 0, 0);
    } else {
        dc.BitBlt(0, 0, sourceRect_.Width(), sourceRect_.Height(), canvas, sourceRect_.left,
                  sourceRect_.top);
    }
    // The overlay is placed in client coordinates and is not scaled, even when the picture is
    // stretched.
    if (!overlay_.IsValid() || !overlayMask_.IsValid()) return;
    const CRect& r = overlayRect_;
    // XOR, AND, XOR picks one source per pixel. With picture 0x50 and overlay 0xC0 the first step
    // gives 0x90; a white mask keeps it and the last step restores 0x50, while a black mask makes
    // it 0 and the last step leaves 0xC0.
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), overlay_.View(), 0, 0, SRCINVERT);
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), overlayMask_.View(), 0, 0, SRCAND);
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), overlay_.View(), 0, 0, SRCINVERT);
}

void CGifEx::OnPaint(const platform::PixelView& surface, const CRect&) {
    CDC dc(surface);
    Paint(dc, surface.width, surface.height);
}

std::intptr_t CGifEx::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_LBUTTONDOWN:
        // Without a handler the click goes on to the base class; with one it is used up here.
        if (!clickHandler_) break;
        clickHandler_(parent_ ? parent_->Handle() : platform::Hwnd(), 0, Handle(), controlId_);
        return 0;
    case platform::WM_DESTROY:
        // A control whose window is gone shows nothing more: no frame is drawn after this.
        Stop();
        break;
    default:
        break;
    }
    return ImageWindow::OnMessage(message);
}
