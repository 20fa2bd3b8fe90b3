// CGifEx: a control that shows one picture. A GIF of several frames animates: each frame is cut
// out by the block walker, decoded once at load, and drawn in turn on a timer of the main
// loop with its own delay and disposal, for ever. Any other picture (JPEG, BMP, PNG, a GIF of
// one frame) is decoded whole and drawn once.
//
// The control paints from an off-screen canvas of the picture's size: at its own size, a part
// of it (SetSourceRect), or stretched to the client area (SetStretch); an overlay bitmap with
// magenta holes can lie over the result. A left click goes to the click handler.
//
// Everything runs on the main thread, so stopping the control, destroying its window or
// deleting it while it plays just ends its timer; no frame is drawn after that. The control
// shows the hand cursor.
#pragma once

#include "media/dib.h"
#include "media/image_window.h"
#include "platform/gfx/gif_reader.h"
#include "platform/gfx/picture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDC;

// The system colours the control takes: the button face (the background after a load) and
// the menu colour (the fill of a new canvas).
constexpr COLORREF kGifButtonFaceColor = RGB(240, 240, 240);
constexpr COLORREF kGifMenuColor = RGB(240, 240, 240);

class CGifEx : public ImageWindow {
public:
    // Called with (the parent window, 0, this control's window, its control id).
    using ClickHandler = std::function<void(platform::Hwnd parent, std::uintptr_t reserved,
                                            platform::Hwnd control, int controlId)>;

    // One decoded frame with the delay and disposal of its graphic control extension.
    struct GifFrame {
        platform::GifFrame picture;
        int left = 0, top = 0, width = 0, height = 0;
        int delay = -1; // hundredths of a second; -1 without a graphic control extension
        int disposal = 0;
    };

    CGifEx();
    ~CGifEx() override;

    // Makes the control's window at rect in the parent's client area, with its control id.
    bool CreateControl(const CRect& rect, ImageWindow* parent, int controlId);

    bool LoadFromBuffer(const std::uint8_t* data, std::size_t size);
    bool LoadFromFile(const std::string& path);
    // No loading from the executable's resources: pictures built into the program come from
    // its resource table (FindProgramResource) and go through LoadFromBuffer.
    void Draw();
    void Stop();
    void Unload();

    bool IsAnimated() const { return isGif_ && frames_.size() > 1; }
    int GetFrameCount() const { return IsAnimated() ? static_cast<int>(frames_.size()) : 1; }
    CSize GetSize() const { return CSize(width_, height_); }
    bool IsGif() const { return isGif_; }
    bool IsRunning() const { return running_; }
    COLORREF GetBackgroundColor() const { return background_; }
    void SetBackgroundColor(COLORREF colour);
    void SetStretch(bool stretch) { stretch_ = stretch; }
    void SetSourceRect(const CRect& rect) { sourceRect_ = rect; }
    CRect GetSourceRect() const { return sourceRect_; }
    // Lays the cx x cy block at the bitmap's origin over the picture at (x, y), showing the
    // picture wherever the bitmap is magenta. The caller's bitmap is turned into that mask
    // (white where it was magenta, black elsewhere). A null bitmap removes the overlay.
    void SetBackground(CDib* bitmap, int x, int y, int cx, int cy);
    void SetClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }

    // The frames of an animated picture, the current frame index, and the canvas.
    const std::vector<GifFrame>& GetFrames() const { return frames_; }
    int GetCurrentFrame() const { return current_; }
    const CImage& GetCanvas() const { return canvas_; }
    // The milliseconds a frame stays: delay x 10 from a delay of 5 up, else 100.
    static unsigned FrameDelayMs(int delay);

    // Composes what the control shows into a DC the size of its client area.
    void Paint(CDC& dc, int clientWidth, int clientHeight) const;

    std::intptr_t OnMessage(const platform::Message& message) override;
    void OnTimer(std::uint32_t id) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override;

private:
    bool PrepareCanvas(int width, int height);
    void DrawPicture(const platform::GifFrame& picture, int left, int top);
    void ApplyDisposal();
    void ShowCurrentFrame();
    void Redraw();
    // The window's top-left corner in its parent's client area (on the screen without one).
    CPoint PositionInParent() const;

    int width_ = 0, height_ = 0;
    COLORREF background_ = RGB(255, 255, 255);
    int current_ = 0;
    bool isGif_ = false;
    bool running_ = false;
    bool canvasReady_ = false;
    bool stretch_ = false;
    CImage canvas_;
    CImage saved_; // the canvas under a frame with disposal 3
    // A still picture: a GIF of one frame keeps its transparency, anything else is opaque.
    platform::GifFrame still_;
    int stillLeft_ = 0, stillTop_ = 0;
    std::vector<GifFrame> frames_;
    CRect sourceRect_;
    ClickHandler clickHandler_;
    CImage overlay_;
    CImage overlayMask_;
    CRect overlayRect_;
    ImageWindow* parent_ = nullptr;
    int controlId_ = 0;
};
