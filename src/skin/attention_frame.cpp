/*
 * Plays a growing and shrinking set of outlines around a window, using one temporary topmost
 * window whose shape is cut to the outlines. The list of rectangles is the whole state of a round:
 * each step adds or removes the last one, reshapes the window and waits while messages are
 * dispatched. The target's rectangle is read once at the start, so the effect stays where it began
 * if the target moves.
 */
#include "skin/attention_frame.h"

#include "foundation/wait_with_messages.h"
#include "platform/gfx/gdi.h"

#include <vector>

namespace {

// The outlines' colour: a warm gold that stands out on the felt and on the wood.
constexpr COLORREF kFrameColour = RGB(0xFF, 0xD7, 0x00);

class FrameWindow : public platform::Window {
protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override {
        platform::Rectangle(surface, dirty, platform::kNoPen, kFrameColour);
    }
};

// Set while an effect plays. Messages dispatched during a pause can lead to a second call, which
// then returns at once.
FrameWindow* g_active = nullptr;

// The one-pixel outline of `rect`, in the coordinates of `outer`'s top-left corner.
platform::Region Outline(const CRect& rect, const CRect& outer) {
    const CRect r(rect.left - outer.left, rect.top - outer.top, rect.right - outer.left,
                  rect.bottom - outer.top);
    // Right and bottom are exclusive, so the last column and row start one pixel before them.
    return platform::Region::FromRects(
        {CRect(r.left, r.top, r.right, r.top + 1), CRect(r.left, r.bottom - 1, r.right, r.bottom),
         CRect(r.left, r.top, r.left + 1, r.bottom), CRect(r.right - 1, r.top, r.right, r.bottom)});
}

CRect Inflated(const CRect& rect, int by) {
    return CRect(rect.left - by, rect.top - by, rect.right + by, rect.bottom + by);
}

} // namespace

void ZoomWindowFrame(platform::Window& window, int steps, int stepSize, unsigned delayMs,
                     int repeat) {
    if (!window.IsCreated() || steps <= 0 || stepSize <= 0 || repeat <= 0 || g_active) return;
    const CRect start = window.GetWindowRect();
    // Room for the outermost outline: 3 steps of 4 pixels add 12 on each side.
    const CRect outer = Inflated(start, steps * stepSize);
    FrameWindow frame;
    if (!frame.CreateTopLevel(outer, nullptr,
                              platform::kWindowTopMost | platform::kWindowTool |
                                  platform::kWindowNoActivate))
        return;
    g_active = &frame;
    // Each drawn outline stays until its turn to go; the window shows exactly those.
    auto show = [&](const std::vector<CRect>& outlines) {
        platform::Region shape;
        for (const CRect& rect : outlines)
            shape.Union(Outline(rect, outer));
        frame.Show(!outlines.empty());
        // With no outlines left the window is hidden and keeps its last shape.
        if (!outlines.empty()) frame.SetShape(shape);
    };
    // A dispatched message may destroy the frame during a pause, hence the repeated IsCreated
    // tests.
    for (int round = 0; round < repeat && frame.IsCreated(); ++round) {
        std::vector<CRect> outlines;
        for (int i = 1; i <= steps && frame.IsCreated(); ++i) {
            outlines.push_back(Inflated(start, i * stepSize));
            show(outlines);
            WaitWithMessages(delayMs);
        }
        while (!outlines.empty() && frame.IsCreated()) {
            outlines.pop_back();
            show(outlines);
            WaitWithMessages(delayMs);
        }
    }
    // Cleared before the local frame goes, so no pointer to it outlives this call.
    g_active = nullptr;
    frame.Destroy();
}

platform::Window* ActiveAttentionFrame() {
    return g_active;
}
