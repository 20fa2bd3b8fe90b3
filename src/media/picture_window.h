// CShowImage: the small window a dialog places where it shows one picture (the avatar
// preview, the picture-upload preview, the stock icons, players' pictures, the about and
// splash pictures). It shows either a still picture held in its own canvas or, through a
// child CGifEx laid over its whole client area, an animated GIF; the last call decides
// which. Its owner sees every message the window receives through a callback (the avatar
// editor learns of clicks on its preview this way). Asking the window to close does nothing:
// it lives as long as its dialog.
#pragma once

#include "media/dib.h"
#include "media/draw_image.h"
#include "media/gif_ex.h"
#include "media/image_window.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CShowImage : public ImageWindow {
public:
    // Sees each message before the window handles it, WM_CLOSE excepted. The owner's own
    // object travels in the function.
    using MessageProc = std::function<void(const platform::Message& message)>;

    static constexpr int kGifControlId = 1000;

    CShowImage();
    ~CShowImage() override;

    void SetMessageProc(MessageProc proc) { messageProc_ = std::move(proc); }

    // After Create: makes the hidden GIF child over the client area (keeping that size
    // whatever it loads) and the canvas at cx by cy. False when the window was not created
    // or the canvas cannot be made.
    bool InitImage(int cx, int cy);
    // Shows the cx by cy block of src at (sx, sy). With stretch the block is resampled to the
    // client size (kept as it is when it cannot be, as when one side must grow and the other
    // shrink); without it the canvas takes the block's size. With keyed the picture lies over
    // black, magenta (CLR_SKIN_KEY) letting the black through.
    void SetImage(const CDib* src, int sx, int sy, int cx, int cy, bool stretch, bool keyed);
    // Sets or, with null, clears a picture laid keyed over every new picture; the caller
    // keeps it alive while it is set.
    void SetOverlay(const CDib* overlay, int dx, int dy, int sx, int sy, int cx, int cy);
    // Shows a GIF (or any picture the GIF control takes) from memory; false, the previous
    // picture still shown, when it does not load.
    bool ShowGif(const std::uint8_t* data, std::size_t size);
    bool IsShowingGif() const { return showingGif_; }

    // A copy of the still picture (caller deletes), null without one.
    CImage* GetImageCopy() const { return canvas_.Clone(); }
    CDib* GetBitmap() { return canvas_.GetBitmap(); }
    const CDrawImage& GetCanvas() const { return canvas_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override;

private:
    void CopyToCanvas(const CDib* src, int sx, int sy, int cx, int cy, bool keyed);
    void LayOverlay();

    CDrawImage canvas_;
    CGifEx gif_;
    MessageProc messageProc_;
    const CDib* overlay_ = nullptr;
    int overlayDx_ = 0, overlayDy_ = 0, overlaySx_ = 0, overlaySy_ = 0;
    int overlayCx_ = 0, overlayCy_ = 0;
    bool showingGif_ = false;
};
