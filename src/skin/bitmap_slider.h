// CBitmapSlider: the skinned slider. A channel picture with a thumb picture moved along it,
// each with an optional "active" variant (the active channel shows from the start of the track
// to the thumb, the active thumb while dragging) and a key colour that lets the parent show
// through. The mouse drags the thumb or, in the decrease and increase areas, repeats a one-step
// move every 100 ms; the keyboard moves it by one, by a page or to either end. Every change the
// user makes is posted to the parent: WM_APP_SLIDER_MOVING for each pixel of a drag,
// WM_APP_SLIDER_MOVED at each release and after each handled key (wParam the control id,
// lParam the position).
#pragma once

#include "media/dib.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <string>

constexpr std::uint32_t WM_APP_SLIDER_MOVING = platform::WM_APP + 19;
constexpr std::uint32_t WM_APP_SLIDER_MOVED = platform::WM_APP + 20;

// A key colour that means "the colour of the picture's pixel (x, y)".
constexpr COLORREF kSliderKeyFromPixel = 0xFF000000;

class CBitmapSlider : public platform::Window {
public:
    // The repeat timer of the decrease and increase areas.
    static constexpr std::uint32_t kTimerRepeat = 1000;
    static constexpr unsigned kRepeatMs = 100;

    CBitmapSlider();
    ~CBitmapSlider() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // The channel; an empty file removes it. Loading a channel sizes the slider to it. False
    // when a picture does not load (the channel is then gone).
    bool SetBitmapChannel(const std::string& file, const std::string& activeFile, bool transparent,
                          COLORREF key, int x = 0, int y = 0);
    // The thumb, the same way; without a channel the track is the client area.
    bool SetBitmapThumb(const std::string& file, const std::string& activeFile, bool transparent,
                        COLORREF key, int x = 0, int y = 0);

    // Sets the minimum, then the maximum; the position is left as it is.
    void SetRange(int minimum, int maximum, bool redraw = false);
    void SetRangeMin(int minimum, bool redraw = false);
    void SetRangeMax(int maximum, bool redraw = false);
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    // Clamped to the range; repaints and posts nothing.
    void SetPos(int position);
    int GetPos() const { return pos_; }
    // Returns the previous page size.
    int SetPageSize(int size);

    void SetMargin(int left, int top, int right, int bottom);
    void SetMarginLeft(int margin);
    void SetMarginTop(int margin);
    void SetMarginRight(int margin);
    void SetMarginBottom(int margin);
    void SetDrawFocusRect(bool draw, bool redraw = false);
    // The slider's own enabled state: disabled, it takes no input and draws no thumb;
    // disabling ends a drag.
    void Enable(bool enabled);
    bool IsSliderEnabled() const { return enabled_; }
    void SetVertical(bool vertical);
    // Client rectangles (left, top, right, bottom) where a press repeats a step down or up.
    void SetAreas(int decLeft, int decTop, int decRight, int decBottom, int incLeft, int incTop,
                  int incRight, int incBottom);

    // The thumb centre along the track for a position, and the position for a centre.
    int CentreForPos(int position) const;
    int PosForCentre(int centre) const;
    bool IsDragging() const { return dragging_; }
    int GetGrabOffset() const { return grabOffset_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;

private:
    // A picture with its optional active variant and the masks that cut their key colour.
    struct Picture {
        CDib normal, normalMask, active, activeMask;
        bool loaded = false;
        bool hasActive = false;
        bool transparent = false;
        void Free();
    };
    static bool LoadPicture(Picture& picture, const std::string& file,
                            const std::string& activeFile, bool transparent, COLORREF key, int x,
                            int y);

    int TrackLength() const; // channel length minus margins and the thumb
    int Clamp(int position) const;
    void OnLeftButtonDown(CPoint point);
    void MoveThumbTo(CPoint point);
    void EndDrag();
    void OnKeyDown(unsigned vk);
    void Post(std::uint32_t message) const;
    void UpdateTransparency();

    int min_ = 0, max_ = 100, pos_ = 0, page_ = 20;
    int channelWidth_ = 0, channelHeight_ = 0;
    int thumbWidth_ = 0, thumbHeight_ = 0;
    int marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
    int grabOffset_ = 0;
    bool vertical_ = false;
    bool dragging_ = false;
    bool hasFocus_ = false;
    bool focusRectEnabled_ = true;
    bool enabled_ = true;
    Picture channel_, thumb_;
    CRect decreaseArea_, increaseArea_;
    int repeat_ = 0;
};
