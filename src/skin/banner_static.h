// CBannerStatic: the scrolling marquee. Its segments (CMultiColorStatic) move one pixel per
// tick, to the left for a positive speed and to the right for a negative one, and enter again
// from the other edge once they have gone out. The period between ticks is |10000 / speed|
// milliseconds (700 gives 14). A tick scrolls the pixels of the text already on the screen and
// paints only the column it uncovers, copied from a band of the columns to come that is drawn
// once per kAheadColumns ticks: drawing text costs about the same for one column as for many.
//
// The mouse: a link cursor over a segment, the arrow elsewhere; a left press on a segment goes
// to the click callback when one is set; every other press or release is posted to the parent
// as its own message, at the same place in the parent's coordinates.
#pragma once

#include "skin/multi_color_static.h"

#include <functional>
#include <utility>
#include <vector>

// A click on a segment: the parent window, the segment index, the marquee and its control id.
using BannerClickProc =
    std::function<void(platform::Hwnd parent, int segment, platform::Hwnd marquee, int controlId)>;

class CBannerStatic : public CMultiColorStatic {
public:
    static constexpr std::uint32_t kTimerMarquee = 1;
    static constexpr int kMaxSpeed = 1000;
    static constexpr int kAheadColumns = 128;

    CBannerStatic();
    ~CBannerStatic() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // -1000..1000 (others are ignored); 0 stops the motion and keeps the speed.
    void SetSpeed(int speed);
    int GetSpeed() const { return speed_; }
    // Milliseconds between ticks for the speed set last.
    int GetPeriod() const { return period_; }
    bool IsMoving() const { return moving_; }
    // x of the first segment's left edge.
    int GetPosition() const { return position_; }

    void SetLinkCursor(platform::Cursor cursor) { linkCursor_ = cursor; }
    void SetClickCallback(BannerClickProc callback) { callback_ = std::move(callback); }

    // The segment under client x (y is not looked at); -1 for none.
    int HitTest(int x, int y);
    // The segment's tail when it is a web address (http or https), else empty: the only
    // address a click on that segment may open.
    std::string SegmentLink(int index) const;

    // One step of the motion, as the timer makes it.
    void Tick();

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    int Origin() const override { return position_; }
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;

private:
    void StartTimer();
    // The columns of the client area the text covers now.
    CRect TextSpan();
    void PostToParent(const platform::Message& message);
    // Draws the band of columns the next ticks uncover when column x is one of them; false
    // when the band cannot hold it.
    bool DrawAhead(int x);

    // The band drawn ahead: the strip as it shows with the first segment at aheadOrigin_, of
    // which the columns aheadBegin_..aheadEnd_ are drawn, for the label's revision aheadRevision_.
    std::vector<std::uint8_t> aheadPixels_;
    platform::PixelView ahead_;
    long long aheadOrigin_ = 0;
    int aheadBegin_ = 0;
    int aheadEnd_ = 0;
    unsigned aheadRevision_ = 0;

    int speed_ = 0;
    int period_ = 0;
    bool moving_ = false;
    int position_ = 0;
    platform::Cursor linkCursor_ = platform::Cursor::Arrow;
    CPoint lastMouse_;
    BannerClickProc callback_;
};
